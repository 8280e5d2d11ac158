/*
 * Finds the uncompressed, unencrypted entries of a ZIP file and the exact offset where each one's
 * data begins, so that a caller can look an entry up by that offset. Reading starts from the tail
 * of the file: the end records give the central directory, its headers give the entries, and each
 * stored entry is then compared with its own local header. A directory that does not hold together
 * yields an empty index, while a stored entry that disagrees with its local header or shares bytes
 * with a neighbour is merely left out. Entries are kept in ascending data offset, on which the
 * binary search in find relies.
 */
#include "bundle/StoredEntryIndex.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace orlamo::bundle
{

namespace
{

constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr quint32 CentralHeaderSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64EndSignature = 0x06064b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
// The header sizes here cover the fixed part only; name, extra field and comment come on top.
constexpr qint64 LocalHeaderSize = 30;
constexpr qint64 CentralHeaderSize = 46;
constexpr qint64 EndSize = 22;
constexpr qint64 Zip64EndSize = 56;
constexpr qint64 Zip64LocatorSize = 20;
constexpr quint16 Zip64ExtraId = 0x0001;
constexpr quint16 EncryptedFlags = 0x0001 | 0x0040;
// With this flag the CRC and sizes follow the data, and the local header may hold zeros in their
// place.
constexpr quint16 SizesAfterDataFlag = 0x0008;
// All ones in a field means that the real value stands in a Zip64 record.
constexpr quint32 Unset32 = 0xffffffffU;
constexpr quint16 Unset16 = 0xffffU;

// Reads the whole range or fails; reaching the end of the file early counts as failure. pread
// leaves the descriptor's file position alone. Where the platform is not Unix every read fails, so
// the index stays empty there.
bool readAt(int fileDescriptor, qint64 offset, char* data, qint64 size)
{
#ifdef Q_OS_UNIX
    while (size > 0) {
        const ssize_t count = ::pread(fileDescriptor, data, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        data += count;
        offset += count;
        size -= count;
    }
    return true;
#else
    Q_UNUSED(fileDescriptor)
    Q_UNUSED(offset)
    Q_UNUSED(data)
    Q_UNUSED(size)
    return false;
#endif
}

std::optional<QByteArray> readAt(int fileDescriptor, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    if (!readAt(fileDescriptor, offset, bytes.data(), size)) {
        return std::nullopt;
    }
    return bytes;
}

// These readers check no bounds: the caller must know that the bytes from `at` on are there.
quint16 u16(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// A value beyond the signed range comes back as -1, so that a test below zero can refuse an offset
// or size.
qint64 u64(const QByteArray& bytes, qint64 at)
{
    const auto value = qFromLittleEndian<quint64>(bytes.constData() + at);
    return value > quint64(std::numeric_limits<qint64>::max()) ? -1 : static_cast<qint64>(value);
}

struct CentralDirectory
{
    qint64 offset = 0;
    qint64 size = 0;
    qint64 entries = 0;
};

// The central directory that the end records name. It must end where they begin: a ZIP with data
// before it (whose offsets a reader would have to shift) is not indexed.
std::optional<CentralDirectory> findCentralDirectory(int fileDescriptor, qint64 fileSize)
{
    // The record may be followed by a comment of up to 65535 bytes, so the last 65557 bytes are
    // enough to find it. The caller has made sure that the file holds at least 22 bytes.
    const qint64 tailSize = std::min(fileSize, EndSize + qint64(Unset16));
    const std::optional<QByteArray> tail = readAt(fileDescriptor, fileSize - tailSize, tailSize);
    if (!tail) {
        return std::nullopt;
    }
    // The last end record whose comment runs exactly to the end of the file.
    qint64 end = -1;
    // The comment itself may contain the signature, so the length must fit too: in a tail of 1000
    // bytes with a 10-byte comment, the record is accepted at 968, as 968 + 22 + 10 = 1000.
    for (qint64 at = tailSize - EndSize; at >= 0; --at) {
        if (u32(*tail, at) == EndSignature && at + EndSize + u16(*tail, at + 20) == tailSize) {
            end = at;
            break;
        }
    }
    // Only an archive in one volume is taken: both disk numbers are zero and the entries on this
    // disk are all there are.
    if (end < 0 || u16(*tail, end + 4) != 0 || u16(*tail, end + 6) != 0
        || u16(*tail, end + 8) != u16(*tail, end + 10)) {
        return std::nullopt;
    }
    const qint64 endOffset = fileSize - tailSize + end;
    CentralDirectory directory{u32(*tail, end + 16), u32(*tail, end + 12), u16(*tail, end + 10)};
    // One field of all ones is enough to take all three values from the Zip64 end record, which is
    // found through the locator directly before the ordinary end record.
    if (directory.offset == Unset32 || directory.size == Unset32 || directory.entries == Unset16) {
        const qint64 locatorOffset = endOffset - Zip64LocatorSize;
        const std::optional<QByteArray> locator = locatorOffset >= 0
                                                      ? readAt(fileDescriptor, locatorOffset, Zip64LocatorSize)
                                                      : std::nullopt;
        if (!locator || u32(*locator, 0) != Zip64LocatorSignature || u32(*locator, 4) != 0
            || u32(*locator, 16) != 1) {
            return std::nullopt;
        }
        const qint64 zip64Offset = u64(*locator, 8);
        if (zip64Offset < 0 || zip64Offset > locatorOffset - Zip64EndSize) {
            return std::nullopt;
        }
        const std::optional<QByteArray> zip64End = readAt(fileDescriptor, zip64Offset, Zip64EndSize);
        if (!zip64End || u32(*zip64End, 0) != Zip64EndSignature || u32(*zip64End, 16) != 0
            || u32(*zip64End, 20) != 0 || u64(*zip64End, 24) != u64(*zip64End, 32)) {
            return std::nullopt;
        }
        directory = {u64(*zip64End, 48), u64(*zip64End, 40), u64(*zip64End, 32)};
        if (directory.offset < 0 || directory.size < 0 || directory.size > zip64Offset
            || directory.offset != zip64Offset - directory.size) {
            return std::nullopt;
        }
    } else if (directory.size > endOffset || directory.offset != endOffset - directory.size) {
        // With the end record at 5000 and a directory of 300 bytes, the stated offset must be
        // 4700. Were 100 bytes put before the archive, the record would lie at 5100 and the same
        // 4700 would no longer match 4800.
        return std::nullopt;
    }
    // Each entry takes at least 46 bytes here, so a directory of 460 bytes cannot hold more than
    // 10.
    if (directory.size > StoredEntryIndex::MaxCentralDirectorySize
        || directory.entries > directory.size / CentralHeaderSize) {
        return std::nullopt;
    }
    return directory;
}

// Where an entry's headers and data lie, as far as they could be told.
struct Span
{
    qint64 start = 0;
    qint64 end = 0;
    std::optional<StoredEntryIndex::Entry> stored;
};

// Takes the sizes and the local header offset that a Zip64 extra field holds in place of the
// fields that are all ones. False when the field is missing or too short.
bool applyZip64Extra(const QByteArray& extra, qint64* uncompressed, qint64* compressed, qint64* localOffset)
{
    for (qint64 at = 0; at + 4 <= extra.size();) {
        const quint16 id = u16(extra, at);
        const qint64 length = u16(extra, at + 2);
        if (at + 4 + length > extra.size()) {
            return false;
        }
        if (id == Zip64ExtraId) {
            qint64 field = at + 4;
            for (qint64* value : {uncompressed, compressed, localOffset}) {
                // The record holds values only for the fields that are all ones, in this fixed
                // order. If just the local offset is, the first 8 bytes are that offset, not a
                // size.
                if (*value != Unset32) {
                    continue;
                }
                if (field + 8 > at + 4 + length) {
                    return false;
                }
                *value = u64(extra, field);
                field += 8;
            }
            return *uncompressed >= 0 && *compressed >= 0 && *localOffset >= 0;
        }
        at += 4 + length;
    }
    // Without a Zip64 record the fields stand as they are, provided none of them asks for one.
    return *uncompressed != Unset32 && *compressed != Unset32 && *localOffset != Unset32;
}

// Reads the local header of a stored entry and says where its data lies; nothing when the header
// does not agree with the central directory.
std::optional<StoredEntryIndex::Entry> checkLocalHeader(int fileDescriptor, qint64 localOffset,
                                                        const StoredEntryIndex::Entry& central)
{
    const std::optional<QByteArray> header = readAt(fileDescriptor, localOffset,
                                                    LocalHeaderSize + central.name.size());
    if (!header || u32(*header, 0) != LocalHeaderSignature) {
        return std::nullopt;
    }
    const quint16 flags = u16(*header, 6);
    const quint32 crc = u32(*header, 14);
    const quint32 compressed = u32(*header, 18);
    const quint32 uncompressed = u32(*header, 22);
    const qint64 nameLength = u16(*header, 26);
    const qint64 extraLength = u16(*header, 28);
    const bool sizesAfterData = (flags & SizesAfterDataFlag) != 0;
    // The central size serves for both local fields, since a stored entry has equal sizes. A size
    // that does not fit in 32 bits can match only through all ones, or through zero when the sizes
    // follow the data.
    const auto sizeAgrees = [&](quint32 local) {
        return local == Unset32 || (sizesAfterData && local == 0)
               || (central.size < Unset32 && local == static_cast<quint32>(central.size));
    };
    if ((flags & EncryptedFlags) != 0 || u16(*header, 8) != 0 || nameLength != central.name.size()
        || header->mid(LocalHeaderSize) != central.name || !(crc == central.crc32 || (sizesAfterData && crc == 0))
        || !sizeAgrees(compressed) || !sizeAgrees(uncompressed)) {
        return std::nullopt;
    }
    StoredEntryIndex::Entry entry = central;
    // The extra field's length must come from the local header, as the central one may differ. At
    // offset 100, a name of 8 bytes and an extra field of 4 put the data at 100 + 30 + 8 + 4 =
    // 142.
    entry.dataOffset = localOffset + LocalHeaderSize + nameLength + extraLength;
    return entry;
}

} // namespace

// Does not close the descriptor. Entries are added only in the last loop, so every earlier return
// hands back an empty index, not a partial one.
StoredEntryIndex StoredEntryIndex::read(int fileDescriptor, qint64 fileSize)
{
    StoredEntryIndex index;
    if (fileDescriptor < 0 || fileSize < EndSize) {
        return index;
    }
    const std::optional<CentralDirectory> directory = findCentralDirectory(fileDescriptor, fileSize);
    if (!directory) {
        return index;
    }
    const std::optional<QByteArray> central = readAt(fileDescriptor, directory->offset, directory->size);
    if (!central) {
        return index;
    }

    std::vector<Span> spans;
    spans.reserve(static_cast<size_t>(directory->entries));
    qint64 at = 0;
    for (qint64 n = 0; n < directory->entries; ++n) {
        if (at + CentralHeaderSize > central->size() || u32(*central, at) != CentralHeaderSignature) {
            return index;
        }
        const quint16 flags = u16(*central, at + 8);
        const quint16 method = u16(*central, at + 10);
        const quint32 crc = u32(*central, at + 16);
        qint64 compressed = u32(*central, at + 20);
        qint64 uncompressed = u32(*central, at + 24);
        const qint64 nameLength = u16(*central, at + 28);
        const qint64 extraLength = u16(*central, at + 30);
        const qint64 commentLength = u16(*central, at + 32);
        const quint16 disk = u16(*central, at + 34);
        qint64 localOffset = u32(*central, at + 42);
        const qint64 next = at + CentralHeaderSize + nameLength + extraLength + commentLength;
        if (next > central->size() || (disk != 0 && disk != Unset16)) {
            return index;
        }
        const QByteArray name = central->mid(at + CentralHeaderSize, nameLength);
        const QByteArray extra = central->mid(at + CentralHeaderSize + nameLength, extraLength);
        if (!applyZip64Extra(extra, &uncompressed, &compressed, &localOffset)) {
            return index;
        }
        // A lower bound of the entry's extent for all but the stored entries checked below.
        Span span{localOffset, localOffset + LocalHeaderSize + nameLength + compressed, std::nullopt};
        if (localOffset > directory->offset || compressed > directory->offset) {
            return index;
        }
        // An entry that fails this test still gets a span below, because its bytes count when
        // overlaps are looked for.
        if (method == 0 && (flags & EncryptedFlags) == 0 && compressed == uncompressed && !name.isEmpty()) {
            span.stored = checkLocalHeader(fileDescriptor, localOffset, {name, 0, uncompressed, crc});
            if (span.stored) {
                span.end = span.stored->dataOffset + span.stored->size;
            }
        }
        spans.push_back(std::move(span));
        at = next;
    }
    // Bytes left over mean that the directory's size and its entry count disagree.
    if (at != central->size()) {
        return index;
    }

    // Entries that share bytes with another entry or with the central directory are left to the reader.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    qint64 previousEnd = 0; // the furthest any earlier entry reaches
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        const bool afterPrevious = previousEnd <= span.start;
        // The maximum matters when a long entry covers several: with spans 0 to 500, 100 to 200
        // and 300 to 350, the third starts after the second ends but still lies inside the first.
        previousEnd = std::max(previousEnd, span.end);
        if (!span.stored) {
            continue;
        }
        // Looking at the next span is enough, as later ones start no earlier. Two entries with the
        // same local header rule each other out.
        const bool beforeNext = i + 1 == spans.size() || span.end <= spans[i + 1].start;
        if (afterPrevious && beforeNext && span.end <= directory->offset) {
            // Accepted spans do not overlap, so sorting by start has also put their data offsets
            // in ascending order.
            index.m_entries.push_back(*span.stored);
        }
    }
    return index;
}

// Only the exact start of an entry's data matches; an offset inside the data gives null. The
// pointer refers to an element held by this index.
const StoredEntryIndex::Entry* StoredEntryIndex::find(qint64 dataOffset) const
{
    const auto found = std::lower_bound(m_entries.cbegin(), m_entries.cend(), dataOffset,
                                        [](const Entry& entry, qint64 offset) { return entry.dataOffset < offset; });
    return found != m_entries.cend() && found->dataOffset == dataOffset ? &*found : nullptr;
}

bool StoredEntryIndex::isEmpty() const
{
    return m_entries.empty();
}

} // namespace orlamo::bundle
