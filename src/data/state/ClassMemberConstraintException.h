/*
 * Error type for rejected member values, which handlers of std::exception also catch.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace orlamo::state
{

class ClassMemberConstraintException : public std::runtime_error
{
public:
    explicit ClassMemberConstraintException(const std::string& message);
};

} // namespace orlamo::state
