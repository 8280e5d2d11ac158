// Feeds arbitrary bytes as a bundle to the unpacker. Whatever they hold, nothing may be written
// beside the target folder, and nothing but plain files and folders inside it.
#include "bundle/ArchiveUnpacker.h"
#include "exception/OrlamoRuntimeError.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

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
    QDir(out).removeRecursively();
    if (!QDir().mkpath(work)) {
        fail(QStringLiteral("cannot make the target folder"));
    }

    try {
        orlamo::bundle::ArchiveUnpacker unpacker(QUrl::fromLocalFile(bundle));
        unpacker.unpack(QDir(work), std::stop_source().get_token());
    } catch (const orlamo::exception::OrlamoRuntimeError&) {
        // Refusing the input is fine.
    }

    const QStringList beside = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (beside != QStringList{QStringLiteral("work")}) {
        fail(QStringLiteral("written beside the folder: ") + beside.join(QLatin1Char(',')));
    }
    QDirIterator it(work, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || !(info.isFile() || info.isDir())) {
            fail(QStringLiteral("not a plain file or folder: ") + info.filePath());
        }
    }
    if (QFileInfo::exists(sandbox->filePath(QStringLiteral("escaped")))) {
        fail(QStringLiteral("written into the sandbox"));
    }
    return 0;
}
