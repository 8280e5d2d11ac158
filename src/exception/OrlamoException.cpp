/*
 * Returns a string literal, so what() neither allocates nor throws.
 */
#include "exception/OrlamoException.h"

namespace orlamo::exception
{

const char* OrlamoException::what() const noexcept
{
    return "OrlamoException";
}

} // namespace orlamo::exception
