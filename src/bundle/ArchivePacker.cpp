/*
 * Packs a session document and the media files its playlists name into one uncompressed ZIP
 * bundle. pack gives the media new names in a copy of the session, writes the session JSON first
 * and then the media, and commits the file last. libarchive drives the output: calls on m_archive
 * come back through the static callbacks to openCallback, writeCallback and closeCallback, which
 * pass the bytes through m_writer to m_bundleFile. The reader and m_writer share m_copyBuffer,
 * which is why the reader is given waitForBuffer. A packer makes one bundle, since its libarchive
 * handle can be opened only once.
 */
#include "bundle/ArchivePacker.h"

#include "bundle/AsyncFileReader.h"
#include "exception/FileOpenError.h"
#include "exception/PackingError.h"
#include "util/QUrlUtils.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>

#include <nlohmann/json.hpp>

#include <exception>
#include <new>
#include <string>
#include <vector>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_bundle_ArchivePacker, "orlamo.bundle.ArchivePacker")

namespace bundle
{

namespace
{

// Counts the first try too: a header is attempted three times in all.
constexpr int MaxHeaderAttempts = 3;

// libarchive is C: nothing may unwind through it, so the callbacks turn exceptions into errors.
void setCallbackError(archive* handle, const char* what)
{
    // The function takes a printf format, so the text is passed as an argument; a percent sign in
    // a file name would otherwise be read as a directive.
    archive_set_error(handle, -1, "%s", what);
}

int archivePackerOpenStaticCallback(archive* handle, void* clientData)
{
    try {
        return static_cast<ArchivePacker*>(clientData)->openCallback();
    } catch (const std::exception& error) {
        setCallbackError(handle, error.what());
    } catch (...) {
        setCallbackError(handle, "Unknown error while opening");
    }
    return ARCHIVE_FATAL;
}

la_ssize_t archivePackerWriteStaticCallback(archive* handle, void* clientData, const void* buffer, size_t length)
{
    try {
        // A view of libarchive's block, not a copy.
        const QByteArray block = QByteArray::fromRawData(static_cast<const char*>(buffer),
                                                         static_cast<qsizetype>(length));
        return static_cast<ArchivePacker*>(clientData)->writeCallback(block);
    } catch (const std::exception& error) {
        setCallbackError(handle, error.what());
    } catch (...) {
        setCallbackError(handle, "Unknown error while writing");
    }
    return ARCHIVE_FATAL;
}

int archivePackerCloseStaticCallback(archive* /*handle*/, void* clientData)
{
    return static_cast<ArchivePacker*>(clientData)->closeCallback();
}

int archivePackerFreeStaticCallback(archive* /*handle*/, void* clientData)
{
    return static_cast<ArchivePacker*>(clientData)->freeCallback();
}

// Milliseconds since the epoch as libarchive's seconds and nanoseconds, rounding down so that
// times before 1970 keep a non-negative nanosecond part.
void splitTime(qint64 milliseconds, time_t* seconds, long* nanoseconds)
{
    // Division truncates toward zero, so a negative time needs the correction below: -1500 ms
    // gives -1 s and -500 ms, which becomes -2 s and +500 ms, stored as 500,000,000 ns.
    qint64 wholeSeconds = milliseconds / 1000;
    qint64 remainder = milliseconds % 1000;
    if (remainder < 0) {
        remainder += 1000;
        --wholeSeconds;
    }
    *seconds = static_cast<time_t>(wholeSeconds);
    *nanoseconds = static_cast<long>(remainder * 1000000);
}

using TimeSetter = void (*)(archive_entry*, time_t, long);
using TimeUnsetter = void (*)(archive_entry*);

// The setter and the unsetter must belong to the same time field; an invalid time leaves the field
// unset instead of storing the epoch.
void setEntryTime(archive_entry* entry, const QDateTime& time, TimeSetter set, TimeUnsetter unset)
{
    if (!time.isValid()) {
        unset(entry); // e.g. a file system without birth times
        return;
    }
    time_t seconds = 0;
    long nanoseconds = 0;
    splitTime(time.toMSecsSinceEpoch(), &seconds, &nanoseconds);
    set(entry, seconds, nanoseconds);
}

// Sets what the header needs before any data follows, above all the size. Permissions are the same
// constant for every entry; those of the source file are not carried over.
void fillRegularEntry(archive_entry* entry, const QString& name, qint64 size)
{
    archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
    archive_entry_set_size(entry, size);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, ArchivePacker::EntryPermissions);
}

} // namespace

void ArchivePacker::ArchiveDeleter::operator()(archive* writer) const noexcept
{
    // After a pack that ran to its end the archive is closed already and this does nothing. After
    // an exception it is the close that runs closeCallback. A deleter cannot throw, so failures
    // are only logged.
    if (const int result = archive_write_close(writer); result != ARCHIVE_OK) {
        qCCritical(_logger_orlamo_bundle_ArchivePacker)
            << "Failed to close archive object on destruction, error code:" << result;
    }
    if (const int result = archive_write_free(writer); result != ARCHIVE_OK) {
        qCCritical(_logger_orlamo_bundle_ArchivePacker)
            << "Failed to free archive object on destruction, error code:" << result;
    }
}

void ArchivePacker::EntryDeleter::operator()(archive_entry* entry) const noexcept
{
    archive_entry_free(entry);
}

// m_bundleFile is built from the member m_bundleUrl, as the argument has been moved from by then,
// so the class must declare m_bundleUrl first. The copy buffer is one block cut into
// CopyBufferCount slices; writeCallback recognises media data by its address in there, so the
// block must not be reallocated while packing.
ArchivePacker::ArchivePacker(QUrl bundleUrl)
    : m_bundleUrl(std::move(bundleUrl))
    , m_bundleFile(util::QUrlUtils::toString(m_bundleUrl))
    , m_archive(archive_write_new())
    , m_entry(archive_entry_new())
    , m_copyBuffer(CopyBufferCount * CopyBufferSize, Qt::Uninitialized)
{
    // Whichever of the two was created is freed by its own deleter when this throws.
    if (!m_archive || !m_entry) {
        throw std::bad_alloc();
    }
    // The chain stops at the first option that fails, so errorText gives the reason for that one.
    // Storing without compression also lets media chunks reach writeCallback at their own address.
    if (archive_write_set_format_zip(m_archive.get()) != ARCHIVE_OK
        || archive_write_set_options(m_archive.get(), "zip:compression=store") != ARCHIVE_OK
        // Names are stored as UTF-8 and flagged so whatever the process's locale; other tools
        // read unflagged names in an old DOS code page.
        || archive_write_set_options(m_archive.get(), "zip:hdrcharset=UTF-8") != ARCHIVE_OK
        // Blocks go straight to the file: no copies into 10 KiB blocks, no padding after the end.
        || archive_write_set_bytes_per_block(m_archive.get(), 0) != ARCHIVE_OK) {
        throw exception::FileOpenError(errorText(), m_bundleFile.fileName());
    }
}

ArchivePacker::~ArchivePacker()
{
    m_entry.reset();
    // Closed while the handle is still held: the callbacks that the close runs report through it.
    if (archive* writer = m_archive.get()) {
        // m_archive.reset() would empty the pointer before running the deleter, and setWriterError
        // or setFileError would then pass libarchive a null handle. The release afterwards keeps
        // the archive from being freed twice.
        ArchiveDeleter()(writer);
        (void)m_archive.release();
    }
    // Before the buffers its blocks may still view go.
    m_writer.reset();
    // An uncommitted bundle is only the temporary file beside the target; it goes with the object.
}

void ArchivePacker::setProgressCallback(ProgressCallback callback)
{
    m_progressCallback = std::move(callback);
}

// Runs on the thread that called pack, between chunks, so a slow callback slows the packing.
void ArchivePacker::reportProgress(qint64 done, qint64 total) const
{
    if (m_progressCallback) {
        m_progressCallback(done, total);
    }
}

QString ArchivePacker::errorText() const
{
    const char* text = archive_error_string(m_archive.get());
    return text != nullptr ? QString::fromUtf8(text) : QStringLiteral("Unknown error");
}

// Names are compared case-folded, so "Clip.mp4" and "clip.mp4" count as the same and cannot
// overwrite each other on a file system that ignores case. The number goes before the first dot:
// if "show.part1.mp4" is taken, the next tries are "show (1).part1.mp4" and "show (2).part1.mp4".
// The caller must add the folded result to the set.
QString ArchivePacker::findUniqueFileName(const QUrl& mediaUrl, const QSet<QString>& usedFolded)
{
    const QString fileName = mediaUrl.fileName(QUrl::FullyDecoded);
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    const QString baseName = dot < 0 ? fileName : fileName.left(dot);
    const QString completeSuffix = dot < 0 ? QString() : fileName.mid(dot + 1);

    QString name = fileName;
    for (int n = 1; usedFolded.contains(name.toCaseFolded()); ++n) {
        name = baseName + QStringLiteral(" (%1)").arg(n);
        if (!completeSuffix.isEmpty()) {
            name += QLatin1Char('.') + completeSuffix;
        }
    }
    return name;
}

// Returns true only once the bundle is committed, false when stopped, and throws on failure. The
// caller's session keeps its original URLs.
bool ArchivePacker::pack(const session::Session& session, const std::stop_token& stopToken)
{
    session::Session bundled = session;
    if (stopToken.stop_requested()) {
        return false;
    }

    QMap<QUrl, QString> names;
    // A media file of the session document's name would replace it when the bundle is opened.
    QSet<QString> usedFolded{SessionEntryName.toCaseFolded()};
    qint64 mediaTotal = 0;
    // These vectors are copies, so the changed playlists and players have to be set back below, or
    // the bundled document would keep the old URLs.
    std::vector<session::Player> players = bundled.players();
    for (session::Player& player : players) {
        std::vector<session::PlaylistEntry> playlist = player.playlist();
        for (session::PlaylistEntry& entry : playlist) {
            const QUrl url = util::QUrlUtils::fromString(entry.url());
            // A file used by several entries is stored once: later entries take the name already
            // given, and its size is not counted again.
            if (const auto known = names.constFind(url); known != names.constEnd()) {
                entry.url(known.value().toStdString());
                continue;
            }
            const QFileInfo file(util::QUrlUtils::toString(url));
            // A missing file counts as zero bytes here; packing fails later, when
            // copyArchiveEntryData tries to open it.
            const qint64 size = file.exists() ? file.size() : 0;
            const QString name = findUniqueFileName(url, usedFolded);
            names.insert(url, name);
            usedFolded.insert(name.toCaseFolded());
            entry.url(name.toStdString());
            if (stopToken.stop_requested()) {
                return false;
            }
            mediaTotal += size;
        }
        player.playlist(playlist);
    }
    bundled.players(players);

    QByteArray sessionJson;
    try {
        // dump throws when a string is not valid UTF-8.
        sessionJson = QByteArray::fromStdString(nlohmann::json(bundled).dump(2));
    } catch (const nlohmann::json::exception& error) {
        throw exception::PackingError(QString::fromUtf8(error.what()), m_bundleUrl, SessionEntryName);
    }
    // With 2,000 bytes of JSON and media of 1,000,000 and 500,000 bytes the total is 1,502,000;
    // progress starts at 0, goes to 2,000 after the session and then grows chunk by chunk.
    const qint64 total = mediaTotal + sessionJson.size();
    qint64 done = 0;
    reportProgress(done, total);

    if (stopToken.stop_requested()) {
        return false;
    }
    // Runs openCallback, which creates m_writer; a stop before this point leaves nothing on disk.
    if (archive_write_open2(m_archive.get(), this, archivePackerOpenStaticCallback, archivePackerWriteStaticCallback,
                            archivePackerCloseStaticCallback, archivePackerFreeStaticCallback)
        != ARCHIVE_OK) {
        throw exception::FileOpenError(errorText(), m_bundleUrl.toLocalFile());
    }

    writeSessionFile(sessionJson, stopToken);
    if (!stopToken.stop_requested()) {
        done += sessionJson.size();
        reportProgress(done, total);
        // The map is sorted by URL, so media are stored in that order and not in playlist order.
        for (auto item = names.constBegin(); item != names.constEnd(); ++item) {
            if (stopToken.stop_requested()) {
                break;
            }
            copyArchiveEntryData(total, &done, item.key(), item.value(), stopToken);
        }
    }

    // Writes the central directory; only a bundle whose close worked may replace the target.
    const int closed = archive_write_close(m_archive.get());
    // Asked before the close result, so that a cancelled pack returns false and does not throw for
    // an archive left incomplete.
    if (stopToken.stop_requested()) {
        return false;
    }
    // libarchive's codes get more negative with severity, so a warning passes and a failed or
    // fatal close throws.
    if (closed < ARCHIVE_WARN) {
        throw exception::PackingError(errorText(), m_bundleUrl, CentralDirectoryName);
    }
    // libarchive does not pass on what the close callback says: ask the writer itself.
    if (!m_writer->flush()) {
        throw exception::PackingError(m_writer->errorString(), m_bundleUrl, CentralDirectoryName);
    }
    if (!m_bundleFile.commit()) {
        throw exception::PackingError(m_bundleFile.errorString(), m_bundleUrl, CentralDirectoryName);
    }
    return true;
}

// Returns true when data may follow. On a stop it clears the entry and returns false, even if the
// header itself failed. retryEntryName is reported when the tries run out, failedEntryName for
// other errors.
bool ArchivePacker::writeHeader(const std::stop_token& stopToken, const QString& retryEntryName,
                                const QString& failedEntryName)
{
    int result = ARCHIVE_RETRY;
    for (int attempt = 0; attempt < MaxHeaderAttempts; ++attempt) {
        result = archive_write_header(m_archive.get(), m_entry.get());
        if (result != ARCHIVE_RETRY || stopToken.stop_requested()) {
            break;
        }
    }
    if (result == ARCHIVE_RETRY && !stopToken.stop_requested()) {
        throw exception::PackingError(errorText(), m_bundleUrl, retryEntryName);
    }
    if (stopToken.stop_requested()) {
        archive_entry_clear(m_entry.get());
        return false;
    }
    if (result == ARCHIVE_WARN) {
        qCWarning(_logger_orlamo_bundle_ArchivePacker) << errorText();
    } else if (result != ARCHIVE_OK) {
        throw exception::PackingError(errorText(), m_bundleUrl, failedEntryName);
    }
    return true;
}

void ArchivePacker::writeSessionFile(const QByteArray& sessionJson, const std::stop_token& stopToken)
{
    qCDebug(_logger_orlamo_bundle_ArchivePacker) << "Writing session file to bundle";
    archive_entry* entry = m_entry.get();
    fillRegularEntry(entry, SessionEntryName, sessionJson.size());
    // One clock reading serves all four times, so they agree.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    setEntryTime(entry, now, archive_entry_set_birthtime, archive_entry_unset_birthtime);
    setEntryTime(entry, now, archive_entry_set_mtime, archive_entry_unset_mtime);
    setEntryTime(entry, now, archive_entry_set_atime, archive_entry_unset_atime);
    setEntryTime(entry, now, archive_entry_set_ctime, archive_entry_unset_ctime);

    if (!writeHeader(stopToken, SessionEntryName, SessionEntryName)) {
        return;
    }
    if (archive_write_data(m_archive.get(), sessionJson.constData(), static_cast<size_t>(sessionJson.size())) < 0) {
        throw exception::PackingError(errorText(), m_bundleUrl, SessionEntryName);
    }
    // m_entry is reused for each file; clearing it keeps these values out of the next header.
    archive_entry_clear(entry);
}

void ArchivePacker::copyArchiveEntryData(qint64 total, qint64* done, const QUrl& mediaUrl, const QString& entryName,
                                         const std::stop_token& stopToken)
{
    const QString path = util::QUrlUtils::toString(mediaUrl);
    qCDebug(_logger_orlamo_bundle_ArchivePacker) << "Writing file" << path << "to bundle as" << entryName;

    QFile file(path);
    archive_entry* entry = m_entry.get();
    fillRegularEntry(entry, entryName, file.size());
    setEntryTime(entry, file.fileTime(QFileDevice::FileBirthTime), archive_entry_set_birthtime,
                 archive_entry_unset_birthtime);
    setEntryTime(entry, file.fileTime(QFileDevice::FileModificationTime), archive_entry_set_mtime,
                 archive_entry_unset_mtime);
    setEntryTime(entry, file.fileTime(QFileDevice::FileAccessTime), archive_entry_set_atime,
                 archive_entry_unset_atime);
    setEntryTime(entry, file.fileTime(QFileDevice::FileMetadataChangeTime), archive_entry_set_ctime,
                 archive_entry_unset_ctime);

    if (!writeHeader(stopToken, util::QUrlUtils::toFriendlyString(mediaUrl), file.fileName())) {
        return;
    }

    // A FIFO or a device would block the worker for good or never end.
    const QFileInfo info(path);
    // A path that does not exist passes this test and fails at the open below, whose error text
    // names the reason.
    if (info.exists() && !info.isFile()) {
        throw exception::PackingError(QStringLiteral("Not a regular file"), m_bundleUrl, file.fileName());
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw exception::PackingError(file.errorString(), m_bundleUrl, file.fileName());
    }
    {
        // The CRC-32 that the ZIP writer computes takes most of this thread's time; the next
        // chunks are read meanwhile. The reader is done with the file and the buffers at the end.
        AsyncFileReader reader(file, m_copyBuffer.data(), CopyBufferCount, CopyBufferSize,
                               [this](int buffer) { m_writer->waitForBuffer(buffer); });
        AsyncFileReader::Chunk chunk = reader.next();
        // A positive size is data, zero the end of the file and a negative size a read error,
        // which is told apart after the loop.
        while (!stopToken.stop_requested() && chunk.size > 0) {
            *done += chunk.size;
            reportProgress(*done, total);
            if (archive_write_data(m_archive.get(), reader.data(chunk), static_cast<size_t>(chunk.size)) < 0) {
                throw exception::PackingError(errorText(), m_bundleUrl, file.fileName());
            }
            chunk = reader.next();
        }
        if (chunk.size < 0 && !stopToken.stop_requested()) {
            throw exception::PackingError(reader.errorString(), m_bundleUrl, file.fileName());
        }
    }
    file.close();
    archive_entry_clear(entry);
}

// Leaves the file's error in the archive handle, where errorText finds it when pack builds its
// exception.
void ArchivePacker::setFileError()
{
    archive_set_error(m_archive.get(), static_cast<int>(m_bundleFile.error()), "%s",
                      m_bundleFile.errorString().toUtf8().constData());
}

void ArchivePacker::setWriterError()
{
    archive_set_error(m_archive.get(), static_cast<int>(m_writer->error()), "%s",
                      m_writer->errorString().toUtf8().constData());
}

int ArchivePacker::openCallback()
{
    // A temporary file beside the target: the target stays as it is until the bundle is complete.
    if (!m_bundleFile.open(QIODevice::WriteOnly)) {
        setFileError();
        return ARCHIVE_FATAL;
    }
    m_writer.emplace(m_bundleFile, WritebackStep);
    return ARCHIVE_OK;
}

la_ssize_t ArchivePacker::writeCallback(const QByteArray& block)
{
    // Media chunks come straight from the copy buffers and are written from there; everything
    // else lives in libarchive's own buffers, which it reuses, so it is copied.
    const char* data = block.constData();
    const char* buffers = m_copyBuffer.constData();
    const bool inBuffers = data >= buffers && data < buffers + m_copyBuffer.size();
    // The offset gives the slice: a block that starts 10 bytes into the third slice yields index
    // 2. m_writer gets that index so that waitForBuffer can tell when the slice may be refilled.
    const int buffer = inBuffers ? static_cast<int>((data - buffers) / CopyBufferSize) : AsyncFileWriter::NoBuffer;
    if (!m_writer->write(inBuffers ? block : QByteArray(data, block.size()), buffer)) {
        setWriterError();
        return ARCHIVE_FATAL;
    }
    // Reports the whole block as taken; with a smaller count libarchive would call again for the
    // rest.
    return static_cast<la_ssize_t>(block.size());
}

int ArchivePacker::closeCallback()
{
    // The file is committed or discarded by its owner; here only make sure every byte reached it.
    if (m_writer && !m_writer->flush()) {
        setWriterError();
        return ARCHIVE_FATAL;
    }
    if (m_bundleFile.isOpen() && !m_bundleFile.flush()) {
        setFileError();
        return ARCHIVE_FATAL;
    }
    return ARCHIVE_OK;
}

int ArchivePacker::freeCallback()
{
    // Nothing to release: the client data is the packer itself, which owns the file and the
    // writer.
    return ARCHIVE_OK;
}

} // namespace bundle
} // namespace orlamo
