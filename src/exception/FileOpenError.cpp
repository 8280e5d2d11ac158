/*
 * Both constructors end in one message format; the QFile one delegates with the file's current
 * error string and name.
 */
#include "exception/FileOpenError.h"

#include "core/QStringFormatter.h"

#include <QFile>

namespace orlamo::exception
{

FileOpenError::FileOpenError(const QFile& file)
    : FileOpenError(file.errorString(), file.fileName())
{
}

FileOpenError::FileOpenError(const QString& reason, QString fileName)
    : OrlamoRuntimeError(fmt::format("Cannot open file \"{}\" - {}", fileName, reason))
{
}

} // namespace orlamo::exception
