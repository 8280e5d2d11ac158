/*
 * A runtime error that takes message and archive name separately but keeps only the composed text.
 */
#pragma once

#include "exception/OrlamoRuntimeError.h"

#include <QString>

namespace orlamo::exception
{

class ExtractionError : public OrlamoRuntimeError
{
public:
    ExtractionError(const QString& message, const QString& archiveFileName);
};

} // namespace orlamo::exception
