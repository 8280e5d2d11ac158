#include "util/DirectoryTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <QByteArray>
#include <QList>

#include <cerrno>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orlamo::util
{

#ifdef Q_OS_UNIX

namespace
{

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes every entry of the open folder that is not a folder; returns the name of one sub-folder
// still there (empty when none), or nothing when something could not be removed.
std::optional<QByteArray> removeFilesAndFindFolder(int folder)
{
    const int listing = ::dup(folder);
    if (listing < 0) {
        return std::nullopt;
    }
    DIR* stream = ::fdopendir(listing);
    if (stream == nullptr) {
        ::close(listing);
        return std::nullopt;
    }
    std::optional<QByteArray> result = QByteArray();
    while (const dirent* entry = ::readdir(stream)) {
        if (isDotOrDotDot(entry->d_name)) {
            continue;
        }
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            result = std::nullopt;
            break;
        }
        if (S_ISDIR(status.st_mode)) {
            result = QByteArray(entry->d_name);
            break;
        }
        if (::unlinkat(folder, entry->d_name, 0) != 0) {
            result = std::nullopt;
            break;
        }
    }
    ::closedir(stream);
    return result;
}

} // namespace

bool DirectoryTree::remove(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISDIR(status.st_mode)) {
        return ::unlink(native.constData()) == 0;
    }
    // Depth first, one open folder at a time: the way back up is each folder's "..", and the
    // names walked down are kept to remove each folder from its parent.
    ::chmod(native.constData(), S_IRWXU);
    int folder = ::open(native.constData(), FolderFlags);
    if (folder < 0) {
        return false;
    }
    QList<QByteArray> names;
    for (;;) {
        const std::optional<QByteArray> subFolder = removeFilesAndFindFolder(folder);
        if (!subFolder) {
            ::close(folder);
            return false;
        }
        if (!subFolder->isEmpty()) {
            // Everything in it goes anyway: let a folder that was made read-only be emptied.
            ::fchmodat(folder, subFolder->constData(), S_IRWXU, 0);
            const int child = ::openat(folder, subFolder->constData(), FolderFlags);
            ::close(folder);
            if (child < 0) {
                return false;
            }
            folder = child;
            names.append(*subFolder);
            continue;
        }
        if (names.isEmpty()) {
            ::close(folder);
            return ::rmdir(native.constData()) == 0;
        }
        const int parent = ::openat(folder, "..", FolderFlags);
        ::close(folder);
        if (parent < 0 || ::unlinkat(parent, names.takeLast().constData(), AT_REMOVEDIR) != 0) {
            if (parent >= 0) {
                ::close(parent);
            }
            return false;
        }
        folder = parent;
    }
}

#else

bool DirectoryTree::remove(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    if (info.isDir() && !info.isSymLink()) {
        return QDir(path).removeRecursively();
    }
    return QFile::remove(path);
}

#endif

} // namespace orlamo::util
