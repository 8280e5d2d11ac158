/*
 * A runtime error for a file that did not open, made from the QFile itself or from reason and
 * name.
 */
#pragma once

#include "exception/OrlamoRuntimeError.h"

#include <QString>

class QFile;

namespace orlamo::exception
{

class FileOpenError : public OrlamoRuntimeError
{
public:
    explicit FileOpenError(const QFile& file);
    FileOpenError(const QString& reason, QString fileName);
};

} // namespace orlamo::exception
