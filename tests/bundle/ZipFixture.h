#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orlamo::test
{

// Bundles made at test time: with libarchive's own ZIP writer, or record by record for what that
// writer refuses to make.
class ZipFixture
{
public:
    enum class Kind
    {
        File,
        Directory,
        Symlink,
    };

    struct Entry
    {
        QByteArray name;
        QByteArray data;
        Kind kind = Kind::File;
        QDateTime modified = {};
    };

    // libarchive's writer; "store" or "deflate". Returns false when the writer refused something.
    static bool write(const QString& path, const QList<Entry>& entries, const char* compression = "store");

    struct RawEntry
    {
        QByteArray name;
        QByteArray data;
        // Unix file type and permissions, carried in the local header so that a streaming reader sees them.
        quint32 mode = 0100644;
        // The uncompressed size the headers claim; the data's size when not given.
        std::optional<qint64> declaredSize = {};
    };

    // Stored entries with any name, type and claimed size, plus the central directory.
    static QByteArray raw(const QList<RawEntry>& entries);

    // Makes the first local header claim another uncompressed size.
    static void patchFirstDeclaredSize(QByteArray& zip, quint32 size);

    // One stored entry whose sizes and offset live only in Zip64 fields, with the Zip64 end records.
    static QByteArray zip64(const QByteArray& name, const QByteArray& data);

    static quint32 crc32(const QByteArray& data);

    struct ReadEntry
    {
        QByteArray name;
        QByteArray data;
        unsigned int fileType = 0;
        int permissions = 0;
        qint64 modified = 0; // seconds since the epoch
        qint64 size = -1;    // as the headers give it
    };

    // Every entry in archive order, read through the central directory (so the archive must be
    // complete); nothing when libarchive cannot read it.
    static std::optional<QList<ReadEntry>> read(const QString& path);

    static bool writeFile(const QString& path, const QByteArray& contents);
    static QByteArray readFile(const QString& path);
    static QByteArray randomBytes(qsizetype size, quint32 seed);
};

} // namespace orlamo::test
