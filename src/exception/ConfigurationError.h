#pragma once

#include "exception/OrlamoRuntimeError.h"

namespace orlamo::exception
{

// A bad command line or configuration value.
class ConfigurationError : public OrlamoRuntimeError
{
public:
    explicit ConfigurationError(const std::string& message);
};

} // namespace orlamo::exception
