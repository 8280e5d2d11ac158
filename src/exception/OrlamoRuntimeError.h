/*
 * Common base that lets one handler catch the program's runtime errors together.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace orlamo::exception
{

class OrlamoRuntimeError : public std::runtime_error
{
public:
    explicit OrlamoRuntimeError(const std::string& message);
};

} // namespace orlamo::exception
