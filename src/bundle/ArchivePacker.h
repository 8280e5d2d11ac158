#pragma once

#include "bundle/AsyncFileWriter.h"
#include "core/StringUtil.h"
#include "data/session/Session.h"

#include <QByteArray>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QUrl>

#include <archive.h>
#include <archive_entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace orlamo::bundle
{

// Writes one session bundle: a stored ZIP with the session, its entries renamed to bare unique
// names, followed by every media file it names. The bundle is written beside the target and
// only replaces it once it is complete, so a failed or cancelled export leaves the target alone.
// Lives for one pack.
class ArchivePacker
{
public:
    using ProgressCallback = std::function<void(qint64 done, qint64 total)>;

    // Media are read in chunks of this size, on a thread of their own, into these buffers in
    // turn: while one chunk is checked here, the next is read and the one before is written.
    // Small enough that a chunk is still in the processor's cache when it is checked and written;
    // larger chunks made the copy slower.
    static constexpr qint64 CopyBufferSize = 524288;
    static constexpr int CopyBufferCount = 4;
    // The bundle is synced before it replaces the target; writing it to disk as it grows, in
    // steps of this size, leaves that sync little to wait for.
    static constexpr qint64 WritebackStep = 8LL * 1024 * 1024;
    static constexpr int EntryPermissions = 0666;
    inline static const QString SessionEntryName = StringUtil::safeStaticString("Session.orlamo");
    // Names the part of the bundle that a failed final close could not write.
    inline static const QString CentralDirectoryName = StringUtil::safeStaticString("ZIP central directory");

    explicit ArchivePacker(QUrl bundleUrl);
    virtual ~ArchivePacker();

    ArchivePacker(const ArchivePacker&) = delete;
    ArchivePacker& operator=(const ArchivePacker&) = delete;

    void setProgressCallback(ProgressCallback callback);

    // Writes the bundle and puts it in place. Returns false when a stop request ended it first;
    // the target is then untouched.
    bool pack(const session::Session& session, const std::stop_token& stopToken);

    // The name under which a media file is stored. `usedFolded` holds the case-folded forms of
    // the names already taken: names that differ only in letter case would overwrite each other
    // when a bundle is extracted on a case-insensitive file system.
    static QString findUniqueFileName(const QUrl& mediaUrl, const QSet<QString>& usedFolded);

    void writeSessionFile(const QByteArray& sessionJson, const std::stop_token& stopToken);
    void copyArchiveEntryData(qint64 total, qint64* done, const QUrl& mediaUrl, const QString& entryName,
                              const std::stop_token& stopToken);

    int openCallback();
    la_ssize_t writeCallback(const QByteArray& block);
    int closeCallback();
    int freeCallback();

private:
    struct ArchiveDeleter
    {
        void operator()(archive* writer) const noexcept;
    };
    struct EntryDeleter
    {
        void operator()(archive_entry* entry) const noexcept;
    };

    // Writes the current entry's header, trying again while libarchive asks for it. Returns false
    // when a stop request came first.
    bool writeHeader(const std::stop_token& stopToken, const QString& retryEntryName, const QString& failedEntryName);
    void reportProgress(qint64 done, qint64 total) const;
    QString errorText() const;
    void setFileError();
    void setWriterError();

    QUrl m_bundleUrl;
    QSaveFile m_bundleFile;
    // Writes the bundle file on a thread of its own while the next chunk is checked; exists while
    // the archive is open.
    std::optional<AsyncFileWriter> m_writer;
    std::unique_ptr<archive, ArchiveDeleter> m_archive;
    std::unique_ptr<archive_entry, EntryDeleter> m_entry;
    QByteArray m_copyBuffer;
    ProgressCallback m_progressCallback;
};

} // namespace orlamo::bundle
