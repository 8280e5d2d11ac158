// Feeds arbitrary bytes as a bundle to the unpacker. Whatever they hold, nothing may be written
// beside the target folder, and nothing but plain files and folders inside it. Stored entries go
// the direct way wherever they may, so that its index of the central directory meets the input too.
#include "bundle/ArchiveUnpacker.h"
#include "exception/OrlamoRuntimeError.h"
#include "util/DirectoryTree.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stop_token>

namespace
{

QTemporaryDir* sandbox = nullptr;

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "fuzz_archive_unpacker: %s\n", qPrintable(what));
    std::abort();
}

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The sub-folders of an open folder; fails on anything that is neither a regular file nor a folder.
QList<QByteArray> subFolders(int folder)
{
    QList<QByteArray> names;
    DIR* stream = ::fdopendir(::dup(folder));
    if (stream == nullptr) {
        fail(QStringLiteral("cannot list a folder"));
    }
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            fail(QStringLiteral("cannot look at ") + QString::fromUtf8(name));
        }
        if (S_ISDIR(status.st_mode)) {
            names.append(name);
        } else if (!S_ISREG(status.st_mode)) {
            fail(QStringLiteral("not a plain file or folder: ") + QString::fromUtf8(name));
        }
    }
    ::closedir(stream);
    return names;
}

// Walks the whole tree one open folder at a time (back up through ".."), so that paths longer
// than the system's limit cannot hide anything from the check.
void checkOnlyPlainEntries(const QString& root)
{
    int folder = ::open(QFile::encodeName(root).constData(), FolderFlags);
    if (folder < 0) {
        fail(QStringLiteral("cannot open the target folder"));
    }
    QList<QList<QByteArray>> pending{subFolders(folder)};
    while (!pending.isEmpty()) {
        const bool up = pending.last().isEmpty();
        const QByteArray name = up ? QByteArray("..") : pending.last().takeFirst();
        if (up) {
            pending.removeLast();
            if (pending.isEmpty()) {
                break;
            }
        }
        const int next = ::openat(folder, name.constData(), FolderFlags);
        ::close(folder);
        if (next < 0) {
            fail(QStringLiteral("cannot open a folder"));
        }
        folder = next;
        if (!up) {
            pending.append(subFolders(folder));
        }
    }
    ::close(folder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    QLoggingCategory::setFilterRules(QStringLiteral("orlamo.*=false"));
    sandbox = new QTemporaryDir();
    return sandbox->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString bundle = sandbox->filePath(QStringLiteral("input.orbundle"));
    const QString out = sandbox->filePath(QStringLiteral("out"));
    const QString work = out + QStringLiteral("/work");
    {
        QFile file(bundle);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
            fail(QStringLiteral("cannot write the input"));
        }
    }
    if (!orlamo::util::DirectoryTree::remove(out)) {
        fail(QStringLiteral("cannot remove what the last input left"));
    }
    if (!QDir().mkpath(work)) {
        fail(QStringLiteral("cannot make the target folder"));
    }

    try {
        orlamo::bundle::ArchiveUnpacker unpacker(QUrl::fromLocalFile(bundle));
        // Every stored entry that may be copied straight from the bundle is, however small.
        unpacker.setDirectCopyMinimum(1);
        unpacker.unpack(QDir(work), std::stop_source().get_token());
    } catch (const orlamo::exception::OrlamoRuntimeError&) {
        // Refusing the input is fine.
    }

    const QStringList beside = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (beside != QStringList{QStringLiteral("work")}) {
        fail(QStringLiteral("written beside the folder: ") + beside.join(QLatin1Char(',')));
    }
    checkOnlyPlainEntries(work);
    if (QFileInfo::exists(sandbox->filePath(QStringLiteral("escaped")))) {
        fail(QStringLiteral("written into the sandbox"));
    }
    return 0;
}
