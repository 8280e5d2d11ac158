#pragma once

#include <exception>

namespace orlamo::exception
{

// Base of the program's own non-runtime exceptions; nothing throws one directly.
class OrlamoException : public std::exception
{
public:
    const char* what() const noexcept override;
};

} // namespace orlamo::exception
