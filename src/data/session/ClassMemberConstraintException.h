/*
 * Declares the exception thrown for a member value that is not a number.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace orlamo::session
{

class ClassMemberConstraintException : public std::runtime_error
{
public:
    explicit ClassMemberConstraintException(const std::string& message);
};

} // namespace orlamo::session
