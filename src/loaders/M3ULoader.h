#pragma once

#include "core/StringUtil.h"
#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistEntryList.h"
#include "loaders/PlaylistLoader.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace orlamo
{

class FileDiscriminator;

// Reads M3U and M3U8 playlists, plain or extended: every line that is not a directive is a track
// location relative to the playlist's folder; #EXTINF gives the next track's length and title.
class M3ULoader : public PlaylistLoader
{
public:
    inline static const QList<QString> M3UMimeTypes{
        StringUtil::safeStaticString("audio/x-mpegurl"),
        StringUtil::safeStaticString("application/vnd.apple.mpegurl"),
    };

    explicit M3ULoader(FileDiscriminator& discriminator);
    M3ULoader(FileDiscriminator& discriminator, const QString& baseDir);

    void registerSelf(FileDiscriminator& discriminator) const;

    using PlaylistLoader::loadFile;
    // ".m3u" is read in the system's 8-bit encoding, ".m3u8" as UTF-8; a byte order mark wins.
    PlaylistFileContents loadFile(const QString& path) const override;
    PlaylistFileContents loadFile(const QString& path, bool relativeToBaseDir) const override;

    PlaylistFileContents parseContents(const QString& path, QTextStream& stream) const override;

private:
    static void processCommentLine(QString line, QPointer<state::PlaylistEntry>& pending);
    static void processTrackInfoLine(const QString& line, QPointer<state::PlaylistEntry>& pending);
    static void processNormalLine(const QString& playlistFolder, const QString& line, QPointer<state::PlaylistEntry>& pending,
                                  state::PlaylistEntryList& entries);
};

} // namespace orlamo
