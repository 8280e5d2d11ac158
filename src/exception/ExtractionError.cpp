/*
 * Composes the text with the archive name first, although the constructor takes the message first.
 */
#include "exception/ExtractionError.h"

#include "core/QStringFormatter.h"

namespace orlamo::exception
{

ExtractionError::ExtractionError(const QString& message, const QString& archiveFileName)
    : OrlamoRuntimeError(fmt::format("Error while extracting from {} - {}", archiveFileName, message))
{
}

} // namespace orlamo::exception
