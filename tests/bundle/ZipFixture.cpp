/*
 * Produces and reads ZIP archives for the tests in two ways. One goes through libarchive's writer
 * and reader; the other appends each header field by hand, which allows false sizes and Zip64
 * fields in tiny archives. The handmade archives share the little-endian helpers and constants,
 * and their field order is the file format itself, so no append can be moved. Their central
 * directory repeats each local header's data and points back to it by offset.
 */
#include "ZipFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace orlamo::test
{

namespace
{

// ZIP fields are little-endian on every host, so 0x0800 is appended as 00 08.
void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// The high byte 3 stands for Unix, which makes readers take the upper half of the external
// attributes as a Unix mode; 45 means ZIP version 4.5, the one with Zip64.
constexpr quint16 MadeByUnix = (3 << 8) | 45;
constexpr quint16 NeededVersion = 45;
constexpr quint16 Utf8NameFlag = 0x0800;
constexpr quint16 DosTime = 0;
// The year counts from 1980 in the top seven bits: 2021 - 1980 = 41, then month 1 and day 1,
// giving 0x5221.
constexpr quint16 DosDate = (41 << 9) | (1 << 5) | 1; // 2021-01-01

} // namespace

bool ZipFixture::write(const QString& path, const QList<Entry>& entries, const char* compression)
{
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    // The format has to be set before the options, because the "zip:" prefix addresses that
    // format's own option.
    archive_write_set_format_zip(writer.get());
    const QByteArray option = QByteArray("zip:compression=") + compression;
    if (archive_write_set_options(writer.get(), option.constData()) != ARCHIVE_OK
        || archive_write_open_filename(writer.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        return false;
    }
    for (const Entry& item : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname_utf8(entry.get(), item.name.constData());
        switch (item.kind) {
        case Kind::File:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_perm(entry.get(), 0644);
            // libarchive needs the size before the header is written, and accepts no more data for
            // the entry than this.
            archive_entry_set_size(entry.get(), item.data.size());
            break;
        case Kind::Directory:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            archive_entry_set_perm(entry.get(), 0755);
            break;
        case Kind::Symlink:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_perm(entry.get(), 0777);
            // For a symlink the data is the target path. It goes into the entry here, so the body
            // step below leaves it out.
            archive_entry_set_symlink(entry.get(), item.data.constData());
            break;
        }
        if (item.modified.isValid()) {
            archive_entry_set_mtime(entry.get(), item.modified.toSecsSinceEpoch(), 0);
        }
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) {
            return false;
        }
        if (item.kind == Kind::File && !item.data.isEmpty()
            && archive_write_data(writer.get(), item.data.constData(), static_cast<size_t>(item.data.size()))
                   != item.data.size()) {
            return false;
        }
    }
    // Closing writes the central directory. It is called explicitly because the deleter would
    // close the archive too, but drop the result.
    return archive_write_close(writer.get()) == ARCHIVE_OK;
}

// Names are not checked, so duplicates and odd paths pass through. The directory grows in its own
// buffer because it has to follow all the entries. With the 11-byte extra field, an entry with a
// one-byte name and one byte of data takes 30 + 1 + 11 + 1 = 43 bytes, so the second entry's
// offset is 43.
QByteArray ZipFixture::raw(const QList<RawEntry>& entries)
{
    QByteArray zip;
    QByteArray central;
    for (const RawEntry& item : entries) {
        const auto offset = static_cast<quint32>(zip.size());
        const quint32 crc = crc32(item.data);
        const qint64 declared = item.declaredSize.value_or(item.data.size());
        // 0xffffffff itself is the marker for "see the Zip64 field", so a claimed size of exactly
        // that value needs the field too.
        const bool zip64 = declared >= 0xffffffffLL;

        QByteArray extra;
        // "xl": the version made by and the external attributes, as a streaming reader expects them.
        put16(extra, 0x6c78);
        // Seven bytes follow: one bitmap, two for the version and four for the attributes.
        put16(extra, 7);
        extra.append(char(0x05));
        put16(extra, MadeByUnix);
        // The Unix mode sits in the upper 16 bits: 0100644 is 0x81a4, which becomes 0x81a40000.
        put32(extra, item.mode << 16);
        if (zip64) {
            put16(extra, 0x0001);
            put16(extra, 16);
            // The Zip64 field holds the uncompressed size first, the reverse of the order in the
            // headers. Only the uncompressed size is the claimed one; the compressed size stays
            // true, so a reader can still find the next entry.
            put64(extra, static_cast<quint64>(declared));
            put64(extra, static_cast<quint64>(item.data.size()));
        }

        put32(zip, 0x04034b50);
        put16(zip, NeededVersion);
        put16(zip, Utf8NameFlag);
        put16(zip, 0); // stored
        put16(zip, DosTime);
        put16(zip, DosDate);
        put32(zip, crc);
        put32(zip, zip64 ? 0xffffffffU : static_cast<quint32>(item.data.size()));
        put32(zip, zip64 ? 0xffffffffU : static_cast<quint32>(declared));
        put16(zip, static_cast<quint16>(item.name.size()));
        put16(zip, static_cast<quint16>(extra.size()));
        zip += item.name;
        zip += extra;
        zip += item.data;

        put32(central, 0x02014b50);
        put16(central, MadeByUnix);
        put16(central, NeededVersion);
        put16(central, Utf8NameFlag);
        put16(central, 0);
        put16(central, DosTime);
        put16(central, DosDate);
        put32(central, crc);
        put32(central, zip64 ? 0xffffffffU : static_cast<quint32>(item.data.size()));
        put32(central, zip64 ? 0xffffffffU : static_cast<quint32>(declared));
        put16(central, static_cast<quint16>(item.name.size()));
        put16(central, static_cast<quint16>(extra.size()));
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, item.mode << 16);
        put32(central, offset);
        central += item.name;
        central += extra;
    }
    const auto centralOffset = static_cast<quint32>(zip.size());
    zip += central;
    // The end record closes the archive: two disk numbers, the entry count for this disk and in
    // total, the directory's size and offset, and an empty comment.
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<quint16>(entries.size()));
    put16(zip, static_cast<quint16>(entries.size()));
    put32(zip, static_cast<quint32>(central.size()));
    put32(zip, centralOffset);
    put16(zip, 0);
    return zip;
}

// Sets every size and offset that can move to Zip64 to its marker value, even for a few bytes of
// data, so a reader without Zip64 support cannot find the entry.
QByteArray ZipFixture::zip64(const QByteArray& name, const QByteArray& data)
{
    const auto size = static_cast<quint64>(data.size());
    QByteArray zip;
    put32(zip, 0x04034b50);
    put16(zip, NeededVersion);
    put16(zip, Utf8NameFlag);
    put16(zip, 0); // stored
    put16(zip, DosTime);
    put16(zip, DosDate);
    put32(zip, crc32(data));
    put32(zip, 0xffffffffU);
    put32(zip, 0xffffffffU);
    put16(zip, static_cast<quint16>(name.size()));
    // A tag and a length of two bytes each, then two 8-byte sizes: 4 + 16 = 20.
    put16(zip, 20);
    zip += name;
    put16(zip, 0x0001);
    put16(zip, 16);
    put64(zip, size);
    put64(zip, size);
    zip += data;

    const auto centralOffset = static_cast<quint64>(zip.size());
    put32(zip, 0x02014b50);
    put16(zip, MadeByUnix);
    put16(zip, NeededVersion);
    put16(zip, Utf8NameFlag);
    put16(zip, 0);
    put16(zip, DosTime);
    put16(zip, DosDate);
    put32(zip, crc32(data));
    put32(zip, 0xffffffffU);
    put32(zip, 0xffffffffU);
    put16(zip, static_cast<quint16>(name.size()));
    // The central record carries the 8-byte offset as well, so its field has 4 + 24 = 28 bytes.
    put16(zip, 28);
    put16(zip, 0); // comment
    put16(zip, 0); // disk
    put16(zip, 0); // internal attributes
    put32(zip, 0100644U << 16);
    put32(zip, 0xffffffffU);
    zip += name;
    put16(zip, 0x0001);
    put16(zip, 24);
    put64(zip, size);
    put64(zip, size);
    // The only entry starts the archive, so its offset is 0.
    put64(zip, 0); // local header offset
    const auto centralSize = static_cast<quint64>(zip.size()) - centralOffset;

    const auto zip64EndOffset = static_cast<quint64>(zip.size());
    put32(zip, 0x06064b50);
    // The record's length leaves out its own signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    put64(zip, 44);
    put16(zip, MadeByUnix);
    put16(zip, NeededVersion);
    put32(zip, 0);
    put32(zip, 0);
    put64(zip, 1);
    put64(zip, 1);
    put64(zip, centralSize);
    put64(zip, centralOffset);
    // The locator has to stand directly before the classic end record, where readers look for it,
    // and leads them to the Zip64 end record.
    put32(zip, 0x07064b50);
    put32(zip, 0);
    put64(zip, zip64EndOffset);
    put32(zip, 1);
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 0xffff);
    put16(zip, 0xffff);
    put32(zip, 0xffffffffU);
    put32(zip, 0xffffffffU);
    put16(zip, 0);
    return zip;
}

// The CRC-32 that ZIP uses, bit by bit with the reflected polynomial. Empty data gives 0, and the
// text "123456789" gives 0xcbf43926.
quint32 ZipFixture::crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffU;
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction makes a mask without a branch: all ones when the low bit is set,
            // otherwise zero.
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

void ZipFixture::patchFirstDeclaredSize(QByteArray& zip, quint32 size)
{
    // The uncompressed size follows 4 + 5 * 2 + 4 + 4 = 22 bytes of signature, short fields, CRC
    // and compressed size. The array must hold at least 26 bytes, and the central directory keeps
    // the old value.
    qToLittleEndian(size, zip.data() + 22);
}

std::optional<QList<ZipFixture::ReadEntry>> ZipFixture::read(const QString& path)
{
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), 65536) != ARCHIVE_OK) {
        return std::nullopt;
    }
    QList<ReadEntry> entries;
    archive_entry* entry = nullptr;
    int result = ARCHIVE_OK;
    // A warning is a name that the locale cannot spell; the UTF-8 name is still there.
    while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || result == ARCHIVE_WARN) {
        ReadEntry item;
        const char* name = archive_entry_pathname_utf8(entry);
        if (name == nullptr) {
            name = archive_entry_pathname(entry); // the stored bytes, unconverted
        }
        // The name is copied because libarchive reuses the entry for the next header.
        item.name = name != nullptr ? QByteArray(name) : QByteArray();
        item.fileType = archive_entry_filetype(entry);
        item.permissions = static_cast<int>(archive_entry_perm(entry));
        item.modified = archive_entry_mtime(entry);
        item.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
        char buffer[65536];
        la_ssize_t count = 0;
        while ((count = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0) {
            item.data.append(buffer, count);
        }
        if (count < 0) {
            return std::nullopt;
        }
        entries.append(item);
    }
    // The loop also ends on an error. Then nothing is returned, not the entries read so far.
    if (result != ARCHIVE_EOF) {
        return std::nullopt;
    }
    return entries;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray ZipFixture::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ZipFixture::writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QByteArray ZipFixture::randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    // Rounds up to whole words: 5 bytes need 2 words, of which the first 5 bytes are kept. The
    // same seed repeats the same bytes.
    QList<quint32> words((size + 3) / 4);
    generator.fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.constData()), size);
}

} // namespace orlamo::test
