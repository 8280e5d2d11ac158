#pragma once

#include "core/StringUtil.h"
#include "data/state/PlaylistEntryList.h"
#include "loaders/EntryLoadType.h"
#include "loaders/FileDiscriminatorMimeMapping.h"
#include "loaders/MimeGlobIndex.h"

#include <QHash>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QUrl>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orlamo
{

class PlaylistLoader;

// Decides by MIME type how a file enters a playlist: as one entry, as a playlist whose lines
// become entries, or not at all. Playlist loaders register here for the types they read.
class FileDiscriminator
{
public:
    inline static const QString MappingResource = StringUtil::safeStaticString(":/conf/file-discriminator-mime-mapping.json");

    // Open while many files are looked up in a row, such as the entries of a session. From a
    // number of files on, the lookups are then answered from an index of the MIME database's name
    // patterns where that gives the database's own answer, instead of one database query per
    // file. Batches nest; the index lives until the outermost one closes.
    class Batch
    {
    public:
        Batch(FileDiscriminator& discriminator, qsizetype files);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        FileDiscriminator& m_discriminator;
    };

    // Building the index reads the patterns of every type, which the first time in a process
    // costs about as much as some tens of thousands of single queries.
    static constexpr qsizetype IndexedBatchMinimum = 20'000;

    FileDiscriminator();
    // Reads the mapping from another file; lets tests try other mappings.
    explicit FileDiscriminator(QString mappingPath);
    ~FileDiscriminator();
    FileDiscriminator(const FileDiscriminator&) = delete;
    FileDiscriminator& operator=(const FileDiscriminator&) = delete;

    EntryLoadType getLoadTypeForFile(const QUrl& fileUrl);
    const PlaylistLoader* getPlaylistLoaderForFile(const QUrl& fileUrl);

    // New, parentless entries; empty when the file is not admitted. Errors in reading the mapping
    // are thrown on; a playlist that cannot be read only gives a warning.
    state::PlaylistEntryList getPlaylistEntriesForFile(const QUrl& fileUrl);
    state::PlaylistEntryList getPlaylistEntriesForFile(const std::string& fileUrl);

    void registerLoader(const QString& mimeType, const PlaylistLoader* loader);

    // Inside a batch that uses the name-pattern index: has several threads look at the disk for
    // all these files and match their names, and returns at once; the lookups of the batch that
    // follow take the answers, waiting for those not ready yet, and those in the same order find
    // them without a search. Replaces an earlier look ahead. Outside such a batch it does nothing.
    void lookAhead(const QList<QUrl>& fileUrls);

    void loadConfig();

private:
    // What a look ahead found for one file: the type the name-pattern index gives a regular or
    // missing file of its name, where that is certain, and the display name of a direct entry.
    struct LookedAhead
    {
        std::optional<QMimeType> typeByName;
        QString displayName;
    };

    void loadConfigIfAbsent();
    const LookedAhead* lookedAheadFor(const QUrl& fileUrl);
    // The answer for the file at this place, once its part is ready.
    const LookedAhead* readyAnswer(qsizetype file);
    // Waits for the threads of the look ahead and drops its answers.
    void forgetLookAhead();
    QMimeType mimeTypeForFile(const QUrl& fileUrl);
    static bool isRegularOrMissing(const QString& path);
    void openBatch(qsizetype files);
    void closeBatch();

    std::optional<conf::FileDiscriminatorMimeMapping> m_mapping;
    QMimeDatabase m_mimeDatabase;
    std::map<QString, EntryLoadType> m_typeMap;
    std::map<QString, const PlaylistLoader*> m_loaderMap;
    QString m_mappingPath;
    int m_batchDepth = 0;
    std::unique_ptr<MimeGlobIndex> m_globIndex;
    // The answers of the latest look ahead in this batch, in the order of its files, and the
    // place of the next one expected.
    QList<QUrl> m_aheadUrls;
    std::vector<LookedAhead> m_ahead;
    qsizetype m_aheadNext = 0;
    // The same answers by local path, for lookups out of that order; made on the first of them.
    QHash<QString, qsizetype> m_aheadByPath;
    // The answers come in parts of this many files, each marked when ready.
    static constexpr qsizetype AheadPart = 64;
    std::unique_ptr<std::atomic<bool>[]> m_aheadReady;
    // Last, so that they are waited for before the answers and the index go.
    std::vector<std::jthread> m_aheadWorkers;
};

} // namespace orlamo
