/*
 * A runtime error for one entry that could not be packed into a bundle.
 */
#pragma once

#include "exception/OrlamoRuntimeError.h"

#include <QString>
#include <QUrl>

namespace orlamo::exception
{

class PackingError : public OrlamoRuntimeError
{
public:
    PackingError(const QString& message, const QUrl& bundle, const QString& entryName);
};

} // namespace orlamo::exception
