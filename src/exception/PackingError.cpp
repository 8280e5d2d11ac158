/*
 * Builds a text that names entry, bundle and cause in that order; the bundle URL goes through
 * toFriendlyString before it is formatted.
 */
#include "exception/PackingError.h"

#include "core/QStringFormatter.h"
#include "util/QUrlUtils.h"

namespace orlamo::exception
{

PackingError::PackingError(const QString& message, const QUrl& bundle, const QString& entryName)
    : OrlamoRuntimeError(fmt::format("Error while packing \"{}\" into \"{}\" - {}", entryName,
                                     util::QUrlUtils::toFriendlyString(bundle), message))
{
}

} // namespace orlamo::exception
