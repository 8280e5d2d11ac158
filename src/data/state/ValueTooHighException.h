/*
 * A constraint exception with a type of its own, so handlers can catch it separately.
 */
#pragma once

#include "data/state/ClassMemberConstraintException.h"

#include <string>

namespace orlamo::state
{

class ValueTooHighException : public ClassMemberConstraintException
{
public:
    explicit ValueTooHighException(const std::string& message);
};

} // namespace orlamo::state
