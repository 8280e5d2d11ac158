#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace orlamo::bundle
{

// Where the data of each stored (uncompressed, unencrypted) entry of a ZIP file lies, taken from
// its central directory and checked against each entry's local header. It only names entries
// whose data the ZIP reader may hand over to a plain copy of file bytes: an entry is left out
// when anything about it is odd (its local header disagrees with the central directory, its data
// runs into another entry or past the central directory, its sizes differ), and the whole index is
// empty when the end records are odd. Whatever it leaves out is still read through the ZIP reader.
class StoredEntryIndex
{
public:
    struct Entry
    {
        QByteArray name; // as stored, unconverted
        qint64 dataOffset = 0;
        qint64 size = 0;
        quint32 crc32 = 0;
    };

    // The central directory is read into memory while the index is made; a larger one is not indexed.
    static constexpr qint64 MaxCentralDirectorySize = 64LL * 1024 * 1024;

    // Reads the index from an open file of the given size; empty when it cannot be read or trusted.
    static StoredEntryIndex read(int fileDescriptor, qint64 fileSize);

    // The entry whose data begins at the offset, or nothing.
    const Entry* find(qint64 dataOffset) const;
    bool isEmpty() const;

private:
    std::vector<Entry> m_entries; // by data offset
};

} // namespace orlamo::bundle
