/*
 * A runtime error that takes path and reason separately but keeps only the composed text.
 */
#pragma once

#include "exception/OrlamoRuntimeError.h"

#include <QString>

namespace orlamo::exception
{

class DirectoryOpenError : public OrlamoRuntimeError
{
public:
    DirectoryOpenError(const QString& directoryPath, const QString& reason);
};

} // namespace orlamo::exception
