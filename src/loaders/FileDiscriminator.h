#pragma once

#include "core/StringUtil.h"
#include "data/state/PlaylistEntryList.h"
#include "loaders/EntryLoadType.h"
#include "loaders/FileDiscriminatorMimeMapping.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>
#include <string>

namespace orlamo
{

class PlaylistLoader;

// Decides by MIME type how a file enters a playlist: as one entry, as a playlist whose lines
// become entries, or not at all. Playlist loaders register here for the types they read.
class FileDiscriminator
{
public:
    inline static const QString MappingResource = StringUtil::safeStaticString(":/conf/file-discriminator-mime-mapping.json");

    FileDiscriminator();
    // Reads the mapping from another file; lets tests try other mappings.
    explicit FileDiscriminator(QString mappingPath);

    EntryLoadType getLoadTypeForFile(const QUrl& fileUrl);
    const PlaylistLoader* getPlaylistLoaderForFile(const QUrl& fileUrl);

    // New, parentless entries; empty when the file is not admitted. Errors in reading the mapping
    // are thrown on; a playlist that cannot be read only gives a warning.
    state::PlaylistEntryList getPlaylistEntriesForFile(const QUrl& fileUrl);
    state::PlaylistEntryList getPlaylistEntriesForFile(const std::string& fileUrl);

    void registerLoader(const QString& mimeType, const PlaylistLoader* loader);

    void loadConfig();

private:
    void loadConfigIfAbsent();
    QMimeType mimeTypeForFile(const QUrl& fileUrl) const;

    std::optional<conf::FileDiscriminatorMimeMapping> m_mapping;
    QMimeDatabase m_mimeDatabase;
    std::map<QString, EntryLoadType> m_typeMap;
    std::map<QString, const PlaylistLoader*> m_loaderMap;
    QString m_mappingPath;
};

} // namespace orlamo
