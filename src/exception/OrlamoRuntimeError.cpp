/*
 * Stores the message in std::runtime_error, which keeps its own copy.
 */
#include "exception/OrlamoRuntimeError.h"

namespace orlamo::exception
{

OrlamoRuntimeError::OrlamoRuntimeError(const std::string& message)
    : std::runtime_error(message)
{
}

} // namespace orlamo::exception
