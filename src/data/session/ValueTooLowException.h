/*
 * A separate type that handlers can single out or catch through its base.
 */
#pragma once

#include "data/session/ClassMemberConstraintException.h"

#include <string>

namespace orlamo::session
{

class ValueTooLowException : public ClassMemberConstraintException
{
public:
    explicit ValueTooLowException(const std::string& message);
};

} // namespace orlamo::session
