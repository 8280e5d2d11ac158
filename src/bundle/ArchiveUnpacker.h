#pragma once

#include "bundle/AsyncFileWriter.h"
#include "bundle/StoredEntryIndex.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>

#include <archive.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace orlamo::bundle
{

// Streams a bundle through libarchive's ZIP reader into its disk writer, reporting progress in
// bytes read from the bundle file and stopping early when asked. The reader parses every header;
// on Linux the data of large stored entries is copied straight from the bundle into the files the
// disk writer made, past the reader and its buffers. Lives for one unpack.
class ArchiveUnpacker
{
public:
    using ProgressCallback = std::function<void(qint64 bytesRead, qint64 total)>;

    // Small enough to stay in the processor's cache from the read to the check and the write; a
    // 32 MiB buffer made extraction more than twice as slow.
    static constexpr qint64 ReadBufferSize = 262144;
    // Blocks are read into these buffers in turn: while one is written to disk on a thread of
    // its own, the next is read and checked here.
    static constexpr int ReadBufferCount = 4;
    // Extraction stops rather than leave less than this free on the target's file system.
    static constexpr qint64 MinimumFreeSpace = 64LL * 1024 * 1024;
    // Stored entries of at least this size are copied file to file and checked from the copy;
    // smaller ones are read through the ZIP reader, whose buffer already holds them.
    static constexpr qint64 DirectCopyMinimum = 1024LL * 1024;

    explicit ArchiveUnpacker(QUrl bundleUrl);
    virtual ~ArchiveUnpacker();

    ArchiveUnpacker(const ArchiveUnpacker&) = delete;
    ArchiveUnpacker& operator=(const ArchiveUnpacker&) = delete;

    void setProgressCallback(ProgressCallback callback);
    // Lets tests and the fuzzer send small stored entries the direct way too.
    void setDirectCopyMinimum(qint64 bytes);

    void unpack(const QDir& targetDirectory, const std::stop_token& stopToken);
    void copyArchiveEntryData(const std::stop_token& stopToken);

    la_ssize_t readCallback(const void** buffer);
    la_int64_t skipCallback(la_int64_t request);
    la_int64_t seekCallback(la_int64_t offset, int whence);
    int closeCallback();

    // Where an entry of this name goes inside the folder (an absolute, cleaned path), or nothing
    // when the name is empty, absolute, has a ".." component or does not end up strictly below it.
    static std::optional<QString> entryTargetPath(const QString& targetDirectory, const QString& entryName);

private:
    struct ReaderDeleter
    {
        void operator()(archive* reader) const noexcept;
    };
    struct DiskWriterDeleter
    {
        void operator()(archive* writer) const noexcept;
    };

    void reportProgress() const;
    // Counts a read or skip of `count` bytes from `start` when it carries on from the bytes counted so far.
    void advanceProgress(qint64 start, qint64 count);
    void prepareEntry(archive_entry* entry, const QString& targetDirectory);
    // Copies a stored entry's data straight from the bundle into the file the disk writer made for
    // it, when the ZIP reader and the index agree on where the data lies. False when the entry is
    // not one for this way, and always on systems other than Linux; nothing is written then.
    bool copyStoredEntry(archive_entry* entry, const std::stop_token& stopToken);
    void ensureFreeSpace(qint64 bytes) const;
    [[noreturn]] void throwReaderError() const;
    [[noreturn]] void throwWriterError() const;
    // Waits until every block handed to the disk writer is written; throws when one failed.
    void finishWrites();
    char* readBuffer(int index);

    QUrl m_bundleUrl;
    QFile m_bundleFile;
    qint64 m_total = 0;
    std::unique_ptr<archive, ReaderDeleter> m_reader;
    std::unique_ptr<archive, DiskWriterDeleter> m_diskWriter;
    QByteArray m_readBuffer;
    int m_nextReadBuffer = 0;
    qint64 m_bytesRead = 0;
    ProgressCallback m_progressCallback;
    StoredEntryIndex m_storedEntries;
    qint64 m_directCopyMinimum = DirectCopyMinimum;
    // Where the data of the entry just copied directly ended; -1 after one read through the reader.
    qint64 m_directCopyEnd = -1;
    // Hands entry data to the disk writer, which only its thread touches while blocks are queued.
    // Declared after the disk writer and the buffers, so that it goes first.
    std::optional<AsyncFileWriter> m_writer;

    // The entry being copied: its name for messages, its declared size (-1 when unknown), the folder.
    QString m_entryName;
    qint64 m_entryDeclaredSize = -1;
    QString m_targetDirectory;
};

} // namespace orlamo::bundle
