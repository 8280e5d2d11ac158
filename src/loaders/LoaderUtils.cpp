/*
 * Searches directory trees, adds missing extensions and opens files for reading. Both public
 * searches share one breadth-first walk, which remembers the directories it has met so that links
 * cannot make it loop. Opening admits only regular files and throws FileOpenError on failure, so a
 * caller that gets control back has an open file.
 */
#include "loaders/LoaderUtils.h"

#include "exception/FileOpenError.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSet>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_loaders_LoaderUtils, "orlamo.loaders.LoaderUtils")

namespace
{

constexpr QDir::Filters subdirectoryFilters = QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot;

// The canonical path has its links resolved, so a directory reached by two ways has one identity.
// It is empty when it cannot be resolved, and then the absolute path stands in.
QString identityOf(const QFileInfo& directory)
{
    const QString canonical = directory.canonicalFilePath();
    return canonical.isEmpty() ? directory.absoluteFilePath() : canonical;
}

QFileInfoList entriesOf(const QDir& dir, const QList<QString>* nameFilters, QDir::Filters filters)
{
    if (nameFilters != nullptr) {
        return dir.entryInfoList(*nameFilters, filters, QDir::NoSort);
    }
    return dir.entryInfoList(filters, QDir::NoSort);
}

} // namespace

QList<QFileInfo> LoaderUtils::searchRecursively(const QDir& dir, QDir::Filters filters)
{
    return search(dir, nullptr, filters, nullptr);
}

QList<QFileInfo> LoaderUtils::searchRecursively(const QDir& dir, const QList<QString>& nameFilters, QDir::Filters filters)
{
    qsizetype directoriesSearched = 0;
    QList<QFileInfo> result = search(dir, &nameFilters, filters, &directoriesSearched);
    qCDebug(_logger_orlamo_loaders_LoaderUtils) << "Searched" << directoriesSearched << "directories under" << dir.path()
                                                << "and found" << result.size() << "entries matching" << nameFilters;
    return result;
}

QList<QFileInfo> LoaderUtils::search(const QDir& dir, const QList<QString>* nameFilters, QDir::Filters filters,
                                     qsizetype* directoriesSearched)
{
    // The start counts as seen, so a link back to it from below is not followed.
    QSet<QString> visited{identityOf(QFileInfo(dir.absolutePath()))};
    QFileInfoList workList;
    const auto enqueueSubdirectories = [&](const QDir& parent) {
        for (const QFileInfo& subdirectory : parent.entryInfoList(subdirectoryFilters, QDir::NoSort)) {
            // A link back to a directory already seen would make the walk endless.
            if (!visited.contains(identityOf(subdirectory))) {
                visited.insert(identityOf(subdirectory));
                workList.append(subdirectory);
            }
        }
    };

    enqueueSubdirectories(dir);
    QList<QFileInfo> result = entriesOf(dir, nameFilters, filters);
    // The list grows during the walk, which is why it is walked by index: appending can invalidate
    // iterators. It ends up holding the subdirectories without the start directory.
    for (qsizetype i = 0; i < workList.size(); ++i) {
        const QDir current(workList.at(i).filePath());
        enqueueSubdirectories(current);
        result.append(entriesOf(current, nameFilters, filters));
    }
    if (directoriesSearched != nullptr) {
        *directoriesSearched = workList.size();
    }
    return result;
}

// Changes info in place: with the extension "m3u", both "list" and "list." become "list.m3u",
// while "list.txt" stays as it is.
QFileInfo& LoaderUtils::appendExtensionIfNone(QFileInfo& info, const QString& extension)
{
    if (info.suffix().isEmpty()) {
        QString path = info.filePath();
        if (!path.endsWith(u'.')) {
            path.append(u'.');
        }
        path.append(extension);
        info.setFile(path);
    }
    return info;
}

QString LoaderUtils::appendExtensionIfNone(const QString& path, const QString& extension)
{
    QFileInfo info(path);
    return appendExtensionIfNone(info, extension).filePath();
}

void LoaderUtils::openForReading(QFile& file, QIODevice::OpenMode mode)
{
    const QString fileName = file.fileName();
#ifdef Q_OS_UNIX
    // Resources are compiled in and always plain files; everything else is checked on the open
    // descriptor itself, so the file cannot be swapped for a FIFO between check and read.
    if (!fileName.startsWith(u':')) {
        const QByteArray nativeName = QFile::encodeName(fileName);
        int descriptor = -1;
        do {
            // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, O_NOCTTY keeps a
            // terminal from becoming the controlling one, and O_CLOEXEC closes the descriptor in
            // programs started by exec.
            descriptor = ::open(nativeName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        } while (descriptor < 0 && errno == EINTR);
        if (descriptor < 0) {
            throw exception::FileOpenError(qt_error_string(errno), fileName);
        }
        struct stat status{};
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            throw exception::FileOpenError(QStringLiteral("Not a regular file"), fileName);
        }
        // Non-blocking mode was needed for the open alone and is taken off before reading.
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags >= 0) {
            ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        }
        // AutoCloseHandle hands the descriptor over, so closing the QFile closes it too.
        if (!file.open(descriptor, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            throw exception::FileOpenError(file.errorString(), fileName);
        }
        return;
    }
#else
    // A missing file passes this test, so that the open below reports the actual reason.
    if (!fileName.startsWith(u':') && QFileInfo(fileName).exists() && !QFileInfo(fileName).isFile()) {
        throw exception::FileOpenError(QStringLiteral("Not a regular file"), fileName);
    }
#endif
    // On Unix only resources get this far; elsewhere ordinary files do as well.
    if (!file.open(mode | QIODevice::ReadOnly)) {
        throw exception::FileOpenError(file);
    }
}

} // namespace orlamo
