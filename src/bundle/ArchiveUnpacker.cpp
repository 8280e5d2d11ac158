#include "bundle/ArchiveUnpacker.h"

#include "exception/ExtractionError.h"
#include "exception/FileOpenError.h"
#include "util/QUrlUtils.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_LINUX
#include "bundle/CheckedFileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_bundle_ArchiveUnpacker, "orlamo.bundle.ArchiveUnpacker")

namespace bundle
{

namespace
{

constexpr int DiskWriterOptions = ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                  | ARCHIVE_EXTRACT_UNLINK | ARCHIVE_EXTRACT_TIME;
static_assert(DiskWriterOptions == 788);

// Extracted files get plain permissions whatever the bundle says, so that the folder can always be
// emptied and removed again.
constexpr int FilePermissions = 0644;
constexpr int DirectoryPermissions = 0755;

QString errorText(archive* handle)
{
    const char* text = archive_error_string(handle);
    return text != nullptr ? QString::fromUtf8(text) : QStringLiteral("Unknown error");
}

// libarchive is C: nothing may unwind through it, so the callbacks turn exceptions into errors.
void setCallbackError(archive* handle, const char* what)
{
    archive_set_error(handle, -1, "%s", what);
}

la_ssize_t archiveUnpackerReadStaticCallback(archive* handle, void* clientData, const void** buffer)
{
    try {
        return static_cast<ArchiveUnpacker*>(clientData)->readCallback(buffer);
    } catch (const std::exception& error) {
        setCallbackError(handle, error.what());
    } catch (...) {
        setCallbackError(handle, "Unknown error while reading");
    }
    return ARCHIVE_FATAL;
}

la_int64_t archiveUnpackerSkipStaticCallback(archive* handle, void* clientData, la_int64_t request)
{
    try {
        return static_cast<ArchiveUnpacker*>(clientData)->skipCallback(request);
    } catch (const std::exception& error) {
        setCallbackError(handle, error.what());
    } catch (...) {
        setCallbackError(handle, "Unknown error while skipping");
    }
    return ARCHIVE_FATAL;
}

la_int64_t archiveUnpackerSeekStaticCallback(archive* handle, void* clientData, la_int64_t offset, int whence)
{
    try {
        return static_cast<ArchiveUnpacker*>(clientData)->seekCallback(offset, whence);
    } catch (const std::exception& error) {
        setCallbackError(handle, error.what());
    } catch (...) {
        setCallbackError(handle, "Unknown error while seeking");
    }
    return ARCHIVE_FATAL;
}

int archiveUnpackerCloseStaticCallback(archive* /*handle*/, void* clientData)
{
    return static_cast<ArchiveUnpacker*>(clientData)->closeCallback();
}

std::filesystem::path toFilesystemPath(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                                               static_cast<std::size_t>(utf8.size())));
}

// The longest path the system lets a file be made and removed under: beyond it an entry could be
// written (the disk writer walks down folder by folder), but its folder never removed again.
#ifdef Q_OS_WIN
constexpr qsizetype MaxPathLength = 259; // UTF-16 code units, without the terminating null
constexpr qsizetype MaxNameLength = 255;
#else
constexpr qsizetype MaxPathLength = PATH_MAX - 1; // bytes, without the terminating null
constexpr qsizetype MaxNameLength = NAME_MAX;
#endif

bool exceedsPathLimits(const QString& target)
{
#ifdef Q_OS_WIN
    const auto length = [](const QString& text) { return text.size(); };
#else
    const auto length = [](const QString& text) { return text.toUtf8().size(); };
#endif
    if (length(target) > MaxPathLength) {
        return true;
    }
    const QStringList names = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(names.cbegin(), names.cend(),
                       [&length](const QString& name) { return length(name) > MaxNameLength; });
}

// An entry name that is not valid UTF-8, shown with its other bytes escaped ("caf\xE9.mp4").
QString escapedName(const char* bytes)
{
    QString shown;
    for (const char* byte = bytes; byte != nullptr && *byte != '\0'; ++byte) {
        const auto value = static_cast<unsigned char>(*byte);
        if (value >= 0x20 && value < 0x7F) {
            shown += QLatin1Char(static_cast<char>(value));
        } else {
            shown += QStringLiteral("\\x") + QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        }
    }
    return shown;
}

// The name bytes of the local header at the offset, read straight from the file: libarchive keeps
// no form of a name it could not convert.
QByteArray localHeaderName(const QString& bundlePath, la_int64_t offset)
{
    constexpr qint64 fixedPart = 30; // signature up to the extra field's length
    QFile file(bundlePath);
    if (offset < 0 || !file.open(QIODevice::ReadOnly) || !file.seek(offset)) {
        return {};
    }
    const QByteArray header = file.read(fixedPart);
    if (header.size() != fixedPart || !header.startsWith("PK\x03\x04")) {
        return {};
    }
    const auto nameLength = static_cast<qint64>(static_cast<unsigned char>(header.at(26)))
                            | static_cast<qint64>(static_cast<unsigned char>(header.at(27))) << 8;
    return file.read(nameLength);
}

bool isDriveName(const QString& name)
{
    return name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter()
           && name.at(0).unicode() < 128;
}

} // namespace

void ArchiveUnpacker::ReaderDeleter::operator()(archive* reader) const noexcept
{
    if (const int result = archive_read_close(reader); result != ARCHIVE_OK) {
        qCCritical(_logger_orlamo_bundle_ArchiveUnpacker)
            << "Failed to close archive object on destruction, error code:" << result;
    }
    if (const int result = archive_read_free(reader); result != ARCHIVE_OK) {
        qCCritical(_logger_orlamo_bundle_ArchiveUnpacker)
            << "Failed to free archive object on destruction, error code:" << result;
    }
}

void ArchiveUnpacker::DiskWriterDeleter::operator()(archive* writer) const noexcept
{
    if (const int result = archive_write_close(writer); result != ARCHIVE_OK) {
        qCCritical(_logger_orlamo_bundle_ArchiveUnpacker)
            << "Failed to close archive disk writer object on destruction, error code:" << result;
    }
    if (const int result = archive_write_free(writer); result != ARCHIVE_OK) {
        qCCritical(_logger_orlamo_bundle_ArchiveUnpacker)
            << "Failed to free archive disk writer object on destruction, error code:" << result;
    }
}

ArchiveUnpacker::ArchiveUnpacker(QUrl bundleUrl)
    : m_bundleUrl(std::move(bundleUrl))
    , m_bundleFile(util::QUrlUtils::toString(m_bundleUrl))
    , m_total(m_bundleFile.size())
    , m_reader(archive_read_new())
    , m_diskWriter(archive_write_disk_new())
    , m_readBuffer(ReadBufferCount * ReadBufferSize, Qt::Uninitialized)
{
    if (!m_reader || !m_diskWriter) {
        throw std::bad_alloc();
    }
    // Opening a FIFO or a device would block the worker for good; a bundle is always a plain file.
    const QFileInfo info(m_bundleFile.fileName());
    if (info.exists() && !info.isFile()) {
        throw exception::FileOpenError(QStringLiteral("Not a regular file"), m_bundleFile.fileName());
    }
    if (!m_bundleFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw exception::FileOpenError(m_bundleFile);
    }
    if (archive_read_support_format_zip(m_reader.get()) != ARCHIVE_OK) {
        throw exception::FileOpenError(errorText(m_reader.get()), m_bundleFile.fileName());
    }
    archive_read_set_callback_data(m_reader.get(), this);
    archive_read_set_read_callback(m_reader.get(), archiveUnpackerReadStaticCallback);
    archive_read_set_skip_callback(m_reader.get(), archiveUnpackerSkipStaticCallback);
    // With a way to seek, the reader takes the entries' sizes from the central directory and
    // streams their data; without one it would search every stored entry's data for the
    // descriptor that ends it. Archives without a central directory still go the streaming way.
    archive_read_set_seek_callback(m_reader.get(), archiveUnpackerSeekStaticCallback);
    archive_read_set_close_callback(m_reader.get(), archiveUnpackerCloseStaticCallback);
    archive_write_disk_set_options(m_diskWriter.get(), DiskWriterOptions);
    m_writer.emplace([this](const QByteArray& block, qint64 offset) -> std::optional<AsyncFileWriter::Failure> {
        if (archive_write_data_block(m_diskWriter.get(), block.constData(), static_cast<size_t>(block.size()), offset)
            < 0) {
            return AsyncFileWriter::Failure{QFileDevice::WriteError, errorText(m_diskWriter.get())};
        }
        return std::nullopt;
    });
}

ArchiveUnpacker::~ArchiveUnpacker()
{
    m_writer.reset();
    m_reader.reset();
    m_diskWriter.reset();
    m_bundleFile.close();
}

void ArchiveUnpacker::setProgressCallback(ProgressCallback callback)
{
    m_progressCallback = std::move(callback);
}

void ArchiveUnpacker::setDirectCopyMinimum(qint64 bytes)
{
    m_directCopyMinimum = bytes;
}

void ArchiveUnpacker::reportProgress() const
{
    if (m_progressCallback) {
        m_progressCallback(m_bytesRead, m_total);
    }
}

void ArchiveUnpacker::unpack(const QDir& targetDirectory, const std::stop_token& stopToken)
{
    // Whatever way it ends, the data read so far reaches the disk before the caller looks.
    const auto written = qScopeGuard([this] { m_writer->flush(); });
    reportProgress();
    if (archive_read_open1(m_reader.get()) != ARCHIVE_OK) {
        throw exception::FileOpenError(errorText(m_reader.get()), m_bundleUrl.toLocalFile());
    }
    if (stopToken.stop_requested()) {
        return;
    }
#ifdef Q_OS_LINUX
    m_storedEntries = StoredEntryIndex::read(m_bundleFile.handle(), m_total);
#endif
    // The disk writer checks every component for symbolic links, so give it the folder's real path.
    const QString canonical = targetDirectory.canonicalPath();
    m_targetDirectory = canonical.isEmpty() ? targetDirectory.absolutePath() : canonical;

    for (;;) {
        archive_entry* entry = nullptr;
        const int headerResult = archive_read_next_header(m_reader.get(), &entry);
        if (headerResult == ARCHIVE_EOF) {
            finishWrites();
            // The central directory after the last entry is never read again.
            if (m_bytesRead < m_total) {
                m_bytesRead = m_total;
                reportProgress();
            }
            if (archive_write_close(m_diskWriter.get()) != ARCHIVE_OK) {
                qCWarning(_logger_orlamo_bundle_ArchiveUnpacker) << errorText(m_diskWriter.get());
            }
            return;
        }
        if (stopToken.stop_requested()) {
            return;
        }
        if (headerResult == ARCHIVE_RETRY) {
            continue;
        }
        if (headerResult == ARCHIVE_WARN) {
            qCWarning(_logger_orlamo_bundle_ArchiveUnpacker) << errorText(m_reader.get());
        } else if (headerResult != ARCHIVE_OK) {
            if (archive_error_string(m_reader.get()) == nullptr) {
                // The reader says nothing when the file ends where the next entry or the central
                // directory should begin.
                throw exception::ExtractionError(
                    QStringLiteral("The bundle ends without a central directory: it is not a complete ZIP archive"),
                    m_bundleFile.fileName());
            }
            throwReaderError();
        }

        prepareEntry(entry, m_targetDirectory);
        m_directCopyEnd = -1;
        qCDebug(_logger_orlamo_bundle_ArchiveUnpacker)
            << "Extracting" << m_entryName << "to" << QString::fromUtf8(archive_entry_pathname_utf8(entry));

        const int writeResult = archive_write_header(m_diskWriter.get(), entry);
        if (writeResult == ARCHIVE_WARN) {
            qCWarning(_logger_orlamo_bundle_ArchiveUnpacker) << errorText(m_diskWriter.get());
        } else if (writeResult != ARCHIVE_OK) {
            throwWriterError();
        }
        if (stopToken.stop_requested()) {
            return;
        }
        // Only what the reader took without a doubt (no warning about the headers) goes the direct way.
        const bool copied = headerResult == ARCHIVE_OK && writeResult == ARCHIVE_OK
                            && copyStoredEntry(entry, stopToken);
        if (!copied && (!archive_entry_size_is_set(entry) || archive_entry_size(entry) > 0)) {
            copyArchiveEntryData(stopToken);
        }
        if (stopToken.stop_requested()) {
            return;
        }
        finishWrites();
        const int finishResult = archive_write_finish_entry(m_diskWriter.get());
        if (finishResult == ARCHIVE_WARN) {
            qCWarning(_logger_orlamo_bundle_ArchiveUnpacker) << errorText(m_diskWriter.get());
        } else if (finishResult != ARCHIVE_OK) {
            throwWriterError();
        }
        if (stopToken.stop_requested()) {
            return;
        }
    }
}

void ArchiveUnpacker::prepareEntry(archive_entry* entry, const QString& targetDirectory)
{
    const char* name = archive_entry_pathname_utf8(entry);
    if (name == nullptr) {
        // Where the reader stood when it went for the header; it never read a directly copied entry's data.
        const la_int64_t position = m_directCopyEnd >= 0 ? m_directCopyEnd
                                                         : archive_read_header_position(m_reader.get());
        QByteArray raw = localHeaderName(m_bundleFile.fileName(), position);
        if (raw.isEmpty() && archive_entry_pathname(entry) != nullptr) {
            raw = archive_entry_pathname(entry);
        }
        if (!raw.isEmpty()) {
            throw exception::ExtractionError(
                QStringLiteral("Entry \"%1\" has a name that is not valid UTF-8").arg(escapedName(raw.constData())),
                m_bundleFile.fileName());
        }
    }
    m_entryName = name != nullptr ? QString::fromUtf8(name) : QString();

    const std::optional<QString> target = entryTargetPath(targetDirectory, m_entryName);
    if (!target) {
        throw exception::ExtractionError(
            QStringLiteral("Entry \"%1\" does not name a place inside the bundle's folder").arg(m_entryName),
            m_bundleFile.fileName());
    }
    if (exceedsPathLimits(*target)) {
        throw exception::ExtractionError(
            QStringLiteral("Entry \"%1\" has a path longer than the system allows").arg(m_entryName),
            m_bundleFile.fileName());
    }
    // Links and special files could reach or replace things outside the folder.
    const auto type = archive_entry_filetype(entry);
    if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(entry) != nullptr
        || archive_entry_symlink(entry) != nullptr) {
        throw exception::ExtractionError(
            QStringLiteral("Entry \"%1\" is neither a regular file nor a folder").arg(m_entryName),
            m_bundleFile.fileName());
    }
    m_entryDeclaredSize = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    if (type == AE_IFREG && m_entryDeclaredSize > 0) {
        ensureFreeSpace(m_entryDeclaredSize);
    }
    archive_entry_set_perm(entry, type == AE_IFDIR ? DirectoryPermissions : FilePermissions);
    archive_entry_set_pathname_utf8(entry, target->toUtf8().constData());
}

void ArchiveUnpacker::copyArchiveEntryData(const std::stop_token& stopToken)
{
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int readResult = archive_read_data_block(m_reader.get(), &block, &size, &offset);
        if (readResult == ARCHIVE_EOF) {
            return;
        }
        if (readResult == ARCHIVE_RETRY) {
            continue;
        }
        if (readResult == ARCHIVE_WARN) {
            qCWarning(_logger_orlamo_bundle_ArchiveUnpacker) << errorText(m_reader.get());
        } else if (readResult != ARCHIVE_OK) {
            throwReaderError();
        }
        if (stopToken.stop_requested()) {
            return;
        }
        // A compressed entry can expand far beyond the size its header gives.
        const auto blockSize = static_cast<qint64>(size);
        if (m_entryDeclaredSize >= 0 && (offset < 0 || offset > m_entryDeclaredSize
                                         || blockSize > m_entryDeclaredSize - offset)) {
            throw exception::ExtractionError(
                QStringLiteral("Entry \"%1\" holds more data than its declared size").arg(m_entryName),
                m_bundleFile.fileName());
        }
        if (m_entryDeclaredSize < 0) {
            ensureFreeSpace(blockSize);
        }
        // Blocks in the read buffers are written from there; libarchive's own buffers it reuses.
        const char* data = static_cast<const char*>(block);
        const char* buffers = m_readBuffer.constData();
        const bool inBuffers = data >= buffers && data + size <= buffers + m_readBuffer.size();
        const int buffer = inBuffers ? static_cast<int>((data - buffers) / ReadBufferSize) : AsyncFileWriter::NoBuffer;
        const QByteArray queued = inBuffers ? QByteArray::fromRawData(data, blockSize) : QByteArray(data, blockSize);
        if (!m_writer->write(queued, buffer, offset)) {
            throwWriterError();
        }
        if (stopToken.stop_requested()) {
            return;
        }
    }
}

bool ArchiveUnpacker::copyStoredEntry(archive_entry* entry, const std::stop_token& stopToken)
{
#ifdef Q_OS_LINUX
    if (archive_entry_filetype(entry) != AE_IFREG || m_entryDeclaredSize <= 0
        || m_entryDeclaredSize < m_directCopyMinimum || archive_entry_is_encrypted(entry) != 0) {
        return false;
    }
    // After the header the reader stands at the first byte of the entry's data.
    const la_int64_t dataOffset = archive_filter_bytes(m_reader.get(), 0);
    const StoredEntryIndex::Entry* stored = m_storedEntries.find(dataOffset);
    if (stored == nullptr || stored->size != m_entryDeclaredSize || stored->name != m_entryName.toUtf8()
        || dataOffset + stored->size > m_total) {
        return false;
    }
    const char* target = archive_entry_pathname_utf8(entry);
    const int file = target != nullptr
                         ? ::open(QFile::encodeName(QString::fromUtf8(target)).constData(),
                                  O_RDWR | O_NOFOLLOW | O_CLOEXEC)
                         : -1;
    if (file < 0) {
        return false;
    }
    auto closed = qScopeGuard([file] { ::close(file); });
    // The disk writer has just made it; anything else there is not for this way.
    struct stat status = {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != 0) {
        return false;
    }

    const CheckedFileCopy::Result result = CheckedFileCopy::copy(
        m_bundleFile.handle(), dataOffset, file, stored->size, stopToken, [this, dataOffset](qint64 copied) {
            if (dataOffset + copied > m_bytesRead) {
                m_bytesRead = dataOffset + copied;
                reportProgress();
            }
        });
    closed.dismiss();
    const bool closedWell = ::close(file) == 0;
    if (result.stopped) {
        return true;
    }
    // The same words as the reader's, so that a damaged bundle ends alike whichever way it went.
    if (result.truncated) {
        throw exception::ExtractionError(QStringLiteral("Truncated ZIP file data"), m_bundleFile.fileName());
    }
    if (!result.error.isEmpty() || !closedWell) {
        throw exception::ExtractionError(
            QStringLiteral("Cannot write entry \"%1\": %2")
                .arg(m_entryName, result.error.isEmpty() ? QString::fromLocal8Bit(std::strerror(errno)) : result.error),
            m_bundleFile.fileName());
    }
    // Like the reader's warning at the end of an entry's data: the file stays as written.
    if (result.crc32 != stored->crc32) {
        qCWarning(_logger_orlamo_bundle_ArchiveUnpacker)
            << QString::asprintf("ZIP bad CRC: 0x%lx should be 0x%lx", static_cast<unsigned long>(result.crc32),
                                 static_cast<unsigned long>(stored->crc32));
    }
    m_directCopyEnd = dataOffset + stored->size;
    return true;
#else
    // Elsewhere every entry goes through the reader.
    Q_UNUSED(entry)
    Q_UNUSED(stopToken)
    return false;
#endif
}

void ArchiveUnpacker::ensureFreeSpace(qint64 bytes) const
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(toFilesystemPath(m_targetDirectory), error);
    if (error) {
        return; // cannot tell; a full disk then surfaces as the writer's error
    }
    const auto needed = static_cast<std::uintmax_t>(bytes);
    if (needed > space.available || space.available - needed < static_cast<std::uintmax_t>(MinimumFreeSpace)) {
        throw exception::ExtractionError(
            QStringLiteral("Not enough disk space to extract entry \"%1\"").arg(m_entryName),
            m_bundleFile.fileName());
    }
}

std::optional<QString> ArchiveUnpacker::entryTargetPath(const QString& targetDirectory, const QString& entryName)
{
    // Backslashes count as separators too: some tools write them, and Windows honours them.
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || isDriveName(name) || QDir::isAbsolutePath(name)) {
        return std::nullopt;
    }
    if (name.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        return std::nullopt;
    }
    const QString cleaned = QDir::cleanPath(name);
    if (cleaned.isEmpty() || cleaned == QStringLiteral(".")) {
        return std::nullopt;
    }
    QString base = QDir::cleanPath(targetDirectory);
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    const QString target = QDir::cleanPath(base + cleaned);
    if (!target.startsWith(base) || target.size() <= base.size()) {
        return std::nullopt;
    }
    return target;
}

la_ssize_t ArchiveUnpacker::readCallback(const void** buffer)
{
    const int index = m_nextReadBuffer;
    m_nextReadBuffer = (m_nextReadBuffer + 1) % ReadBufferCount;
    m_writer->waitForBuffer(index);
    char* data = readBuffer(index);
    *buffer = data;
    const qint64 start = m_bundleFile.pos();
    const qint64 count = m_bundleFile.read(data, ReadBufferSize);
    if (count < 0) {
        archive_set_error(m_reader.get(), -1, "%s", m_bundleFile.errorString().toUtf8().constData());
        return count;
    }
    advanceProgress(start, count);
    return count;
}

la_int64_t ArchiveUnpacker::skipCallback(la_int64_t request)
{
    const qint64 start = m_bundleFile.pos();
    const qint64 skipped = m_bundleFile.skip(request);
    if (skipped >= 0) {
        advanceProgress(start, skipped);
        return skipped;
    }
    archive_set_error(m_reader.get(), static_cast<int>(m_bundleFile.error()), "%s",
                      m_bundleFile.errorString().toUtf8().constData());
    return ARCHIVE_FATAL;
}

la_int64_t ArchiveUnpacker::seekCallback(la_int64_t offset, int whence)
{
    qint64 target = offset;
    if (whence == SEEK_CUR) {
        target += m_bundleFile.pos();
    } else if (whence == SEEK_END) {
        target += m_total;
    }
    if (target < 0) {
        archive_set_error(m_reader.get(), EINVAL, "Seek before the start of the bundle");
        return ARCHIVE_FATAL;
    }
    if (!m_bundleFile.seek(target)) {
        archive_set_error(m_reader.get(), static_cast<int>(m_bundleFile.error()), "%s",
                          m_bundleFile.errorString().toUtf8().constData());
        return ARCHIVE_FATAL;
    }
    return target;
}

void ArchiveUnpacker::advanceProgress(qint64 start, qint64 count)
{
    // Only the pass through the entries counts: the reader first looks at the end of the file for
    // the central directory, and those bytes are counted when the pass reaches them.
    if (count <= 0 || start > m_bytesRead || start + count <= m_bytesRead) {
        return;
    }
    m_bytesRead = start + count;
    reportProgress();
}

int ArchiveUnpacker::closeCallback()
{
    m_bundleFile.close();
    return ARCHIVE_OK;
}

void ArchiveUnpacker::throwReaderError() const
{
    throw exception::ExtractionError(errorText(m_reader.get()), m_bundleFile.fileName());
}

void ArchiveUnpacker::throwWriterError() const
{
    // A failed data block was written on the writer's thread, which kept the reason.
    const QString queuedFailure = m_writer->errorString();
    throw exception::ExtractionError(queuedFailure.isEmpty() ? errorText(m_diskWriter.get()) : queuedFailure,
                                     m_bundleFile.fileName());
}

void ArchiveUnpacker::finishWrites()
{
    if (!m_writer->flush()) {
        throwWriterError();
    }
}

char* ArchiveUnpacker::readBuffer(int index)
{
    return m_readBuffer.data() + index * ReadBufferSize;
}

} // namespace bundle
} // namespace orlamo
