// Feeds arbitrary bytes to the M3U parser as the contents of a playlist file.

#include "loaders/FileDiscriminator.h"
#include "loaders/M3ULoader.h"

#include <QByteArray>
#include <QTextStream>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace
{

void silence(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Warnings about malformed lines are expected here and would only slow the run down.
    qInstallMessageHandler(&silence);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static orlamo::FileDiscriminator discriminator;
    static const orlamo::M3ULoader loader(discriminator);

    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The path's suffix selects nothing here; the stream decodes as the loader would for ".m3u8".
    QTextStream stream(&bytes, QIODevice::ReadOnly | QIODevice::Text);
    stream.setEncoding(QStringConverter::Utf8);
    stream.setAutoDetectUnicode(true);
    orlamo::PlaylistFileContents contents = loader.parseContents(QStringLiteral("/fuzz/lists/list.m3u8"), stream);

    // The parser hands out parentless entries; whoever receives them frees them.
    orlamo::state::PlaylistEntryList entries;
    contents.moveEntriesTo(entries);
    for (const QPointer<orlamo::state::PlaylistEntry>& entry : entries) {
        if (entry.isNull() || entry->url().isEmpty()) {
            __builtin_trap();
        }
        (void)entry->json();
        delete entry.data();
    }
    return 0;
}
