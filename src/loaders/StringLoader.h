#pragma once

#include "loaders/Loader.h"
#include "loaders/LoaderUtils.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

namespace orlamo
{

// Reads a file as text in the loader's encoding; a byte order mark at the start wins over it.
template <typename T>
class StringLoader : public Loader<T>
{
public:
    StringLoader(const QString& baseDir, QStringConverter::Encoding encoding)
        : Loader<T>(baseDir)
        , m_encoding(encoding)
    {
    }

    T loadFile(const QString& path) const override
    {
        return loadFile(path, true, m_encoding);
    }

    T loadFile(const QString& path, bool relativeToBaseDir) const override
    {
        return loadFile(path, relativeToBaseDir, m_encoding);
    }

    virtual T loadFile(const QString& path, bool relativeToBaseDir, QStringConverter::Encoding encoding) const
    {
        const QString opened = this->resolvePath(path, relativeToBaseDir);
        QFile file(opened);
        // Text mode turns every carriage return and line feed pair into a single line feed.
        LoaderUtils::openForReading(file, QIODevice::ReadOnly | QIODevice::Text);
        QTextStream stream(&file);
        stream.setEncoding(encoding);
        stream.setAutoDetectUnicode(true);
        T result = parseContents(opened, stream);
        file.close();
        return result;
    }

    virtual T parseContents(const QString& path, QTextStream& stream) const = 0;

    QStringConverter::Encoding getEncoding() const
    {
        return m_encoding;
    }

private:
    QStringConverter::Encoding m_encoding;
};

} // namespace orlamo
