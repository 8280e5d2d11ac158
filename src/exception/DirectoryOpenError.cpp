/*
 * Builds one message from path and reason, such as "Cannot open /music - Permission denied".
 */
#include "exception/DirectoryOpenError.h"

#include "core/QStringFormatter.h"

namespace orlamo::exception
{

DirectoryOpenError::DirectoryOpenError(const QString& directoryPath, const QString& reason)
    : OrlamoRuntimeError(fmt::format("Cannot open {} - {}", directoryPath, reason))
{
}

} // namespace orlamo::exception
