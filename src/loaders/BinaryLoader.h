/*
 * Loads a whole file in one read: the path is resolved against the base directory, opened through
 * LoaderUtils, which throws on failure, then read and closed.
 */
#pragma once

#include "loaders/Loader.h"
#include "loaders/LoaderUtils.h"

#include <QByteArray>
#include <QFile>

#include <utility>

namespace orlamo
{

// Reads a file as raw bytes.
template <typename T>
class BinaryLoader : public Loader<T>
{
public:
    explicit BinaryLoader(const QString& baseDir)
        : Loader<T>(baseDir)
    {
    }

    T loadFile(const QString& path) const override
    {
        return loadFile(path, true);
    }

    T loadFile(const QString& path, bool relativeToBaseDir) const override
    {
        const QString opened = this->resolvePath(path, relativeToBaseDir);
        QFile file(opened);
        LoaderUtils::openForReading(file, QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        file.close();
        // The record gets the resolved path, not the one passed in.
        return T(opened, std::move(bytes));
    }
};

} // namespace orlamo
