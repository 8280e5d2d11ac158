/*
 * Turns file URLs into playlist entries by MIME type. A JSON mapping, read at the first lookup
 * unless loaded before, gives MIME types their load type; a file then becomes one entry directly
 * or is read by the playlist loader registered for its type. In a large enough batch, types come
 * from a name-pattern index where it is certain, and a look ahead lets threads prepare these
 * answers while the calling thread takes them. Index and answers go when the outermost batch
 * closes, after the threads have ended.
 */
#include "loaders/FileDiscriminator.h"

#include "exception/OrlamoRuntimeError.h"
#include "loaders/PlaylistLoader.h"
#include "loaders/TextLoader.h"
#include "util/QUrlUtils.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_loaders_FileDiscriminator, "orlamo.loaders.FileDiscriminator")

FileDiscriminator::FileDiscriminator()
    : FileDiscriminator(MappingResource)
{
}

FileDiscriminator::FileDiscriminator(QString mappingPath)
    : m_mappingPath(std::move(mappingPath))
{
}

FileDiscriminator::~FileDiscriminator() = default;

FileDiscriminator::Batch::Batch(FileDiscriminator& discriminator, qsizetype files)
    : m_discriminator(discriminator)
{
    m_discriminator.openBatch(files);
}

FileDiscriminator::Batch::~Batch()
{
    m_discriminator.closeBatch();
}

void FileDiscriminator::openBatch(qsizetype files)
{
    // Only the outermost batch decides on the index: a large batch opened inside a small one gets
    // none.
    if (m_batchDepth == 0 && files >= IndexedBatchMinimum) {
        // Built anew for every batch, so that it follows the database as the database follows its files.
        auto index = std::make_unique<MimeGlobIndex>(m_mimeDatabase);
        // Without a usable index the batch still works, with the database asked for each file.
        if (index->isUsable()) {
            m_globIndex = std::move(index);
        }
    }
    // Raised last: if building the index throws, no Batch exists to lower the depth again.
    ++m_batchDepth;
}

void FileDiscriminator::closeBatch()
{
    if (--m_batchDepth == 0) {
        // The threads of a look ahead read the index.
        forgetLookAhead();
        m_globIndex.reset();
    }
}

void FileDiscriminator::loadConfig()
{
    const TextLoader loader(QString{}, QStringConverter::Utf8);
    const QByteArray text = loader.loadFile(m_mappingPath).getContents().toUtf8();
    // Strict: no comments, nothing but white space after the document.
    const nlohmann::json document = nlohmann::json::parse(text.constBegin(), text.constEnd(), nullptr, true, false);
    // Set only once parsing and conversion have succeeded. loadConfigIfAbsent tests this member,
    // so after a first failure the next lookup tries again.
    m_mapping = document.get<conf::FileDiscriminatorMimeMapping>();

    for (const auto& [key, mimeTypes] : m_mapping->entryLoader) {
        const std::optional<EntryLoadType> loadType = entryLoadTypeFromName(key);
        if (!loadType) {
            qCWarning(_logger_orlamo_loaders_FileDiscriminator) << "Skipping Unknown EntryLoadType:" << QString::fromStdString(key);
            continue;
        }
        for (const std::string& name : mimeTypes) {
            const QMimeType mimeType = m_mimeDatabase.mimeTypeForName(QString::fromStdString(name));
            if (!mimeType.isValid()) {
                qCWarning(_logger_orlamo_loaders_FileDiscriminator) << "Skipping Unknown MIME Type:" << QString::fromStdString(name);
                continue;
            }
            // Keyed by the name the database gives back, so an alias in the mapping still meets
            // the name a lookup finds. For a type listed twice the later key in map order wins,
            // "Playlist" over "Direct".
            m_typeMap[mimeType.name()] = *loadType;
        }
    }
}

void FileDiscriminator::loadConfigIfAbsent()
{
    if (!m_mapping) {
        loadConfig();
    }
}

void FileDiscriminator::lookAhead(const QList<QUrl>& fileUrls)
{
    if (!m_globIndex) {
        return;
    }
    // Waits for the threads of an earlier look ahead before the lists they read are replaced.
    forgetLookAhead();
    m_aheadUrls = fileUrls;
    const qsizetype files = fileUrls.size();
    // Sized in full before a thread starts, because the threads write into the elements and these
    // must not move.
    m_ahead.resize(static_cast<std::size_t>(files));
    // Rounded up: 130 files give (130 + 63) / 64 = 3 parts, the last one with 2 files.
    const qsizetype parts = (files + AheadPart - 1) / AheadPart;
    // The flags are value-initialised and so start as false, not ready.
    m_aheadReady = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(parts));
    // The looks at the disk are most of a lookup's time, and each waits on the file system. The
    // threads take the parts in turn and return at once, so that the lookups begin with the first
    // part while they look at the rest. The index and the URLs are only read while they run, and
    // each answer is written by one thread before its part is marked ready.
    const auto lookAt = [this, files, parts](qsizetype first, qsizetype step) {
        const MimeGlobIndex& index = *m_globIndex;
        // The parts are dealt out in turn: of 3 threads, the one with first = 1 takes parts 1, 4,
        // 7 and so on, so no two threads write the same answer.
        for (qsizetype part = first; part < parts; part += step) {
            const qsizetype last = std::min(files, (part + 1) * AheadPart);
            for (qsizetype i = part * AheadPart; i < last; ++i) {
                const QUrl& url = m_aheadUrls.at(i);
                LookedAhead& answer = m_ahead[static_cast<std::size_t>(i)];
                answer.displayName = QFileInfo(url.fileName()).completeBaseName();
                const QString path = url.toLocalFile();
                // For URLs that are not local, and for directories and special files, typeByName
                // stays empty and the lookup asks the database.
                if (!path.isEmpty() && isRegularOrMissing(path)) {
                    answer.typeByName = index.mimeTypeForFileName(path.mid(path.lastIndexOf(u'/') + 1));
                }
            }
            // The release pairs with the acquire in readyAnswer: a thread that sees true also sees
            // the answers written before it.
            m_aheadReady[static_cast<std::size_t>(part)].store(true, std::memory_order_release);
            m_aheadReady[static_cast<std::size_t>(part)].notify_all();
        }
    };
    constexpr qsizetype FilesPerThread = 256;
    // One thread per full 256 files, but at least 1 and at most 8: 1000 files get 3 threads, 20000
    // get 8.
    const qsizetype threads = std::clamp<qsizetype>(files / FilesPerThread, 1, 8);
    for (qsizetype t = 0; t < threads; ++t) {
        m_aheadWorkers.emplace_back(lookAt, t, threads);
    }
}

void FileDiscriminator::forgetLookAhead()
{
    // Destroying a jthread joins it, so this must come before the flags, URLs and answers that the
    // threads use are dropped.
    m_aheadWorkers.clear();
    m_aheadReady.reset();
    m_aheadUrls = QList<QUrl>();
    m_ahead = std::vector<LookedAhead>();
    m_aheadNext = 0;
    m_aheadByPath = QHash<QString, qsizetype>();
}

// Finds the prepared answer for a URL, trying the expected place, then the one before it, then the
// path table. Null means that the file was not part of the look ahead and the caller must do the
// work itself.
const FileDiscriminator::LookedAhead* FileDiscriminator::lookedAheadFor(const QUrl& fileUrl)
{
    if (m_ahead.empty()) {
        return nullptr;
    }
    // Lookups in the order of the list end here, with one comparison, and move the place on.
    if (m_aheadNext < m_aheadUrls.size() && m_aheadUrls.at(m_aheadNext) == fileUrl) {
        return readyAnswer(m_aheadNext++);
    }
    // A file is looked up more than once in a row (for its type, then its entry or its loader).
    if (m_aheadNext > 0 && m_aheadUrls.at(m_aheadNext - 1) == fileUrl) {
        return readyAnswer(m_aheadNext - 1);
    }
    const QString path = fileUrl.toLocalFile();
    if (path.isEmpty()) {
        return nullptr;
    }
    if (m_aheadByPath.isEmpty()) {
        m_aheadByPath.reserve(m_aheadUrls.size());
        // From the back, so that of two equal paths the first wins, as the lookups in order meet them.
        for (qsizetype i = m_aheadUrls.size() - 1; i >= 0; --i) {
            if (QString local = m_aheadUrls.at(i).toLocalFile(); !local.isEmpty()) {
                m_aheadByPath.insert(std::move(local), i);
            }
        }
    }
    const auto found = m_aheadByPath.constFind(path);
    if (found == m_aheadByPath.cend()) {
        return nullptr;
    }
    // Lookups that go on in order from this file are then back on the short way above.
    m_aheadNext = found.value() + 1;
    return readyAnswer(found.value());
}

// Blocks only until the file's own part is ready: file 130 lies in part 130 / 64 = 2. The pointer
// is valid until the look ahead is forgotten.
const FileDiscriminator::LookedAhead* FileDiscriminator::readyAnswer(qsizetype file)
{
    std::atomic<bool>& ready = m_aheadReady[static_cast<std::size_t>(file / AheadPart)];
    while (!ready.load(std::memory_order_acquire)) {
        ready.wait(false, std::memory_order_acquire);
    }
    return &m_ahead[static_cast<std::size_t>(file)];
}

bool FileDiscriminator::isRegularOrMissing(const QString& path)
{
    // One look at the disk: the type check fills in the existence as well.
    const QFileInfo info(path);
    return info.isFile() || !info.exists();
}

// Asks the look ahead first, then the index, then the database, which decides whenever the name
// alone does not.
QMimeType FileDiscriminator::mimeTypeForFile(const QUrl& fileUrl)
{
    if (const LookedAhead* ahead = lookedAheadFor(fileUrl); ahead != nullptr && ahead->typeByName) {
        return *ahead->typeByName;
    } else if (ahead != nullptr) {
        // The look ahead has already tried the index for this file, so trying it again would gain
        // nothing.
        return m_mimeDatabase.mimeTypeForFile(fileUrl.toLocalFile());
    }
    const QString path = fileUrl.toLocalFile();
    if (m_globIndex && !path.isEmpty()) {
        // The database tells directories and other special files by their kind, and only regular
        // and missing files by name (and by contents where the name is not decisive).
        if (isRegularOrMissing(path)) {
            // The part after the last slash; without a slash lastIndexOf gives -1, and mid(0)
            // keeps the whole path.
            const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
            if (std::optional<QMimeType> byName = m_globIndex->mimeTypeForFileName(fileName)) {
                return *byName;
            }
        }
    }
    return m_mimeDatabase.mimeTypeForFile(path);
}

EntryLoadType FileDiscriminator::getLoadTypeForFile(const QUrl& fileUrl)
{
    loadConfigIfAbsent();
    const QMimeType mimeType = mimeTypeForFile(fileUrl);
    if (!mimeType.isValid()) {
        qCWarning(_logger_orlamo_loaders_FileDiscriminator) << "Unable to determine MIME type of file" << fileUrl;
        return EntryLoadType::Unsupported;
    }
    const QString name = mimeType.name();
    qCDebug(_logger_orlamo_loaders_FileDiscriminator) << "MIME type of" << fileUrl << "is" << name;
    const auto found = m_typeMap.find(name);
    // A type mapped to Unsupported is treated like one the mapping does not name. Invalid passes
    // through and is reported by getPlaylistEntriesForFile.
    if (found != m_typeMap.end() && found->second != EntryLoadType::Unsupported) {
        return found->second;
    }
    qCWarning(_logger_orlamo_loaders_FileDiscriminator) << "Unsupported file:" << fileUrl << "type:" << name;
    return EntryLoadType::Unsupported;
}

// Searches the registered loaders only and not the type map, so a loader may be found for a type
// that the mapping does not admit. Null if none is registered.
const PlaylistLoader* FileDiscriminator::getPlaylistLoaderForFile(const QUrl& fileUrl)
{
    loadConfigIfAbsent();
    const QMimeType mimeType = mimeTypeForFile(fileUrl);
    if (!mimeType.isValid()) {
        qCWarning(_logger_orlamo_loaders_FileDiscriminator) << "Unable to determine MIME type of file" << fileUrl;
        return nullptr;
    }
    const auto found = m_loaderMap.find(mimeType.name());
    return found != m_loaderMap.end() ? found->second : nullptr;
}

state::PlaylistEntryList FileDiscriminator::getPlaylistEntriesForFile(const QUrl& fileUrl)
{
    switch (getLoadTypeForFile(fileUrl)) {
    case EntryLoadType::Direct: {
        const LookedAhead* ahead = lookedAheadFor(fileUrl);
        // completeBaseName drops only the last suffix: "live.set.mp3" is shown as "live.set".
        QString displayName = ahead != nullptr ? ahead->displayName : QFileInfo(fileUrl.fileName()).completeBaseName();
        return state::PlaylistEntryList(QPointer<state::PlaylistEntry>(
            new state::PlaylistEntry(nullptr, fileUrl, std::move(displayName), QVariantMap())));
    }
    case EntryLoadType::Playlist: {
        const PlaylistLoader* loader = getPlaylistLoaderForFile(fileUrl);
        if (loader == nullptr) {
            qCWarning(_logger_orlamo_loaders_FileDiscriminator) << "Skipping unsupported file" << fileUrl;
            return {};
        }
        // An OrlamoRuntimeError, FileOpenError included, costs only the entries of this playlist,
        // and the caller can go on with other files. Other exceptions pass through.
        try {
            PlaylistFileContents contents = loader->loadFile(fileUrl.toLocalFile(), false);
            state::PlaylistEntryList entries;
            contents.moveEntriesTo(entries);
            return entries;
        } catch (const exception::OrlamoRuntimeError& error) {
            qCWarning(_logger_orlamo_loaders_FileDiscriminator) << "Error while loading file" << fileUrl << ":" << error.what();
            return {};
        }
    }
    case EntryLoadType::Unsupported:
        qCWarning(_logger_orlamo_loaders_FileDiscriminator) << "Skipping unsupported file" << fileUrl;
        return {};
    // A mapping key "Invalid" is a known name and leads here.
    case EntryLoadType::Invalid:
        break;
    }
    qCCritical(_logger_orlamo_loaders_FileDiscriminator) << "Invalid EntryLoadType returned for file" << fileUrl << ", this is a bug";
    return {};
}

state::PlaylistEntryList FileDiscriminator::getPlaylistEntriesForFile(const std::string& fileUrl)
{
    return getPlaylistEntriesForFile(util::QUrlUtils::fromString(fileUrl));
}

void FileDiscriminator::registerLoader(const QString& mimeType, const PlaylistLoader* loader)
{
    // Stored under the database's own name, as lookups search for it; a later loader for the same
    // type replaces the earlier. The pointer is not owned, so the loader must outlive the lookups
    // that use it.
    m_loaderMap[m_mimeDatabase.mimeTypeForName(mimeType).name()] = loader;
}

} // namespace orlamo
