#pragma once

#include "data/state/ClassMemberConstraints.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace orlamo::state
{

// Throw the state layer's ValueTooLowException or ValueTooHighException when the value lies
// outside the set integer bounds; the minimum is tested first.
void CheckConstraint(const std::string& memberName, const ClassMemberConstraints& constraints, long long value);

// Reads a JSON number as an integer member and checks it; numbers outside the signed 64-bit
// range throw the same exceptions (against the member's bound, else the type's) instead of wrapping.
std::int64_t toCheckedInteger(const nlohmann::json& value, const std::string& memberName,
                              const ClassMemberConstraints& constraints);

} // namespace orlamo::state
