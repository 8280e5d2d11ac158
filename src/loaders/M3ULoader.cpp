#include "loaders/M3ULoader.h"

#include "data/state/MakeQPointer.h"
#include "loaders/FileDiscriminator.h"
#include "ui/constants/PlaylistMetadata.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_loaders_M3ULoader, "orlamo.loaders.M3ULoader")

namespace
{

// Lengths are ASCII digits only; \d would also take digits of other scripts.
const QRegularExpression& trackInfoPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^EXTINF:([0-9]+)[^,]*,(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Nobody can listen to an entry that is still being filled in, so its signals stay blocked until
// it is complete: its path, time and record texts are then worked out once, when first read,
// instead of after every single value set here.
QPointer<state::PlaylistEntry> makePendingEntry()
{
    QPointer<state::PlaylistEntry> entry = makeQPointer<state::PlaylistEntry>(nullptr);
    entry->blockSignals(true);
    return entry;
}

// What QUrl::fromUserInput gives with AssumeLocalFile. A line without any colon can be neither
// a URL with a scheme nor an IPv6 address, so when it is also a relative path it is a local file
// in the folder whether or not it exists, and the file-system lookup can be skipped.
QUrl resolveLocation(const QString& line, const QString& folder)
{
    if (!line.contains(u':') && QDir::isRelativePath(line)) {
        return QUrl::fromLocalFile(QFileInfo(QDir(folder), line).absoluteFilePath());
    }
    return QUrl::fromUserInput(line, folder, QUrl::AssumeLocalFile);
}

QStringConverter::Encoding encodingForPath(const QString& path, QStringConverter::Encoding fallback)
{
    if (path.endsWith(QStringLiteral(".m3u"), Qt::CaseInsensitive)) {
        return QStringConverter::System;
    }
    if (path.endsWith(QStringLiteral(".m3u8"), Qt::CaseInsensitive)) {
        return QStringConverter::Utf8;
    }
    return fallback;
}

} // namespace

M3ULoader::M3ULoader(FileDiscriminator& discriminator)
    : M3ULoader(discriminator, QString{})
{
}

M3ULoader::M3ULoader(FileDiscriminator& discriminator, const QString& baseDir)
    : PlaylistLoader(baseDir, QStringConverter::Utf8)
{
    registerSelf(discriminator);
}

void M3ULoader::registerSelf(FileDiscriminator& discriminator) const
{
    for (const QString& mimeType : M3UMimeTypes) {
        discriminator.registerLoader(mimeType, this);
    }
}

PlaylistFileContents M3ULoader::loadFile(const QString& path) const
{
    return loadFile(path, true);
}

PlaylistFileContents M3ULoader::loadFile(const QString& path, bool relativeToBaseDir) const
{
    return PlaylistLoader::loadFile(path, relativeToBaseDir, encodingForPath(path, getEncoding()));
}

PlaylistFileContents M3ULoader::parseContents(const QString& path, QTextStream& stream) const
{
    qCDebug(_logger_orlamo_loaders_M3ULoader) << "Parsing M3U Playlist:" << path;
    state::PlaylistEntryList entries;
    QPointer<state::PlaylistEntry> pending;
    // Relative locations are taken against the playlist's own folder.
    const QString playlistFolder = QFileInfo(path).absolutePath();
    QString line;
    while (stream.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        if (trimmed.startsWith(u'#')) {
            processCommentLine(trimmed, pending);
        } else {
            processNormalLine(playlistFolder, trimmed, pending, entries);
        }
    }
    // Track info with no location after it makes no entry; nobody else would ever free it.
    delete pending.data();
    qCDebug(_logger_orlamo_loaders_M3ULoader) << "Parsed" << entries.size() << "total playlist entries";
    return PlaylistFileContents(path, std::move(entries), QVariantMap());
}

void M3ULoader::processCommentLine(QString line, QPointer<state::PlaylistEntry>& pending)
{
    line.remove(0, 1);
    if (line.startsWith(QLatin1String("EXTINF:"), Qt::CaseInsensitive)) {
        processTrackInfoLine(line, pending);
        return;
    }
    qCDebug(_logger_orlamo_loaders_M3ULoader) << "Ignoring unsupported comment:" << line;
}

void M3ULoader::processTrackInfoLine(const QString& line, QPointer<state::PlaylistEntry>& pending)
{
    const QRegularExpressionMatch match = trackInfoPattern().match(line);
    if (!match.hasMatch()) {
        qCWarning(_logger_orlamo_loaders_M3ULoader) << "Malformed track info line in playlist, skipping:" << line;
        return;
    }
    if (pending.isNull()) {
        pending = makePendingEntry();
    }
    const QStringView digits = match.capturedView(1);
    bool fits = false;
    const int seconds = digits.toInt(&fits, 10);
    if (fits) {
        pending->setMetadataValue(ui::PlaylistMetadata::TrackLength, QVariant::fromValue(qint64(seconds) * 1000));
    } else {
        qCWarning(_logger_orlamo_loaders_M3ULoader) << "Malformed track length in playlist:" << digits.toString();
    }
    const QString title = match.captured(2);
    if (!title.isEmpty()) {
        pending->setDisplayName(title);
        pending->setMetadataValue(ui::PlaylistMetadata::TrackTitle, title);
    }
}

void M3ULoader::processNormalLine(const QString& playlistFolder, const QString& line, QPointer<state::PlaylistEntry>& pending,
                                  state::PlaylistEntryList& entries)
{
    const QUrl url = resolveLocation(line, playlistFolder);
    if (!url.isValid()) {
        qCWarning(_logger_orlamo_loaders_M3ULoader) << "Malformed track url in playlist, skipping:" << line;
        return;
    }
    if (pending.isNull()) {
        pending = makePendingEntry();
    }
    pending->setUrl(url);
    pending->blockSignals(false);
    qCDebug(_logger_orlamo_loaders_M3ULoader) << "Processed playlist entry" << pending;
    entries.append(pending);
    pending.clear();
}

} // namespace orlamo
