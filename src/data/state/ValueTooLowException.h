/*
 * A constraint exception with a type of its own, so handlers can catch it separately.
 */
#pragma once

#include "data/state/ClassMemberConstraintException.h"

#include <string>

namespace orlamo::state
{

class ValueTooLowException : public ClassMemberConstraintException
{
public:
    explicit ValueTooLowException(const std::string& message);
};

} // namespace orlamo::state
