/*
 * Hands the message unchanged to OrlamoRuntimeError, whose what() returns it.
 */
#include "exception/ConfigurationError.h"

namespace orlamo::exception
{

ConfigurationError::ConfigurationError(const std::string& message)
    : OrlamoRuntimeError(message)
{
}

} // namespace orlamo::exception
