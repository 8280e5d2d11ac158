#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace orlamo
{

// Reads one whole file, found relative to a base directory, into a contents record of type T.
template <typename T>
class Loader
{
public:
    explicit Loader(const QString& baseDir)
        : m_baseDir(baseDir)
    {
    }

    virtual ~Loader() = default;

    const QDir& getBaseDir() const
    {
        return m_baseDir;
    }

    void setBaseDir(const QDir& baseDir)
    {
        m_baseDir = baseDir;
    }

    virtual T loadFile(const QString& path) const = 0;
    virtual T loadFile(const QString& path, bool relativeToBaseDir) const = 0;

protected:
    Loader(const Loader&) = default;
    Loader(Loader&&) noexcept = default;
    Loader& operator=(const Loader&) = default;
    Loader& operator=(Loader&&) noexcept = default;

    // Absolute paths, resource paths included, ignore the base directory.
    QString resolvePath(const QString& path, bool relativeToBaseDir) const
    {
        return relativeToBaseDir ? QFileInfo(m_baseDir, path).filePath() : path;
    }

private:
    QDir m_baseDir;
};

} // namespace orlamo
