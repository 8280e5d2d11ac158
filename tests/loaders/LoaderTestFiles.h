#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QString>

#include <cstring>

#include <sys/stat.h>

namespace orlamo::test
{

// Restores the process's current directory when a test has moved it.
class CurrentDirGuard
{
public:
    explicit CurrentDirGuard(const QString& directory)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(directory);
    }
    ~CurrentDirGuard()
    {
        QDir::setCurrent(m_previous);
    }
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

private:
    QString m_previous;
};

// Writes a fixture file, creating its folders; returns whether it worked.
inline bool writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    return file.write(contents) == contents.size();
}

inline bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

namespace detail
{
inline QLoggingCategory::CategoryFilter previousCategoryFilter = nullptr;

inline void loaderDebugFilter(QLoggingCategory* category)
{
    if (previousCategoryFilter != nullptr) {
        previousCategoryFilter(category);
    }
    if (std::strncmp(category->categoryName(), "orlamo.loaders.", 15) == 0) {
        category->setEnabled(QtDebugMsg, true);
    }
}
} // namespace detail

// The logging configuration switches the loaders' debug lines off, and it outranks
// QLoggingCategory::setFilterRules; a filter turns them on for tests that check them.
inline void enableLoaderDebugOutput()
{
    if (detail::previousCategoryFilter == nullptr) {
        detail::previousCategoryFilter = QLoggingCategory::installFilter(&detail::loaderDebugFilter);
    }
}

} // namespace orlamo::test
