/*
 * Gives this failure its own type, catchable alone or through the base class.
 */
#pragma once

#include "data/session/ClassMemberConstraintException.h"

#include <string>

namespace orlamo::session
{

class ValueTooHighException : public ClassMemberConstraintException
{
public:
    explicit ValueTooHighException(const std::string& message);
};

} // namespace orlamo::session
