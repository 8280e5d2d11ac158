#pragma once

#include "data/session/ClassMemberConstraints.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace orlamo::session
{

// Throw ValueTooLowException or ValueTooHighException when the value lies outside the set bounds.
void CheckConstraint(const std::string& name, const ClassMemberConstraints& constraints, double value);
void CheckConstraint(const std::string& name, const ClassMemberConstraints& constraints, std::int64_t value);

// Reads a JSON number as an integer member and checks it; numbers outside the signed 64-bit
// range throw the same exceptions (against the member's bound, else the type's) instead of wrapping.
std::int64_t toCheckedInteger(const nlohmann::json& value, const std::string& name,
                              const ClassMemberConstraints& constraints);

// An optional integer member of a JSON object, unset like get_stack_optional, else toCheckedInteger.
std::optional<std::int64_t> get_stack_optional_integer(const nlohmann::json& value, const char* key,
                                                       const ClassMemberConstraints& constraints);

} // namespace orlamo::session
