/*
 * Takes one metadata request to a single outcome. runJob() arms a deadline and hands the URL to
 * the player, whose signals drive the rest: loaded media leads to reportLoaded(), sometimes after
 * a short wait for a title, while errors and the deadline lead to reportFailed(). Both ends check
 * m_reported, so the first outcome wins and later ones are dropped. Outcome signals have to be
 * connected before runJob(), which can fail before it returns.
 */
#include "media/MediaMetaScannerJobData.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace orlamo
{

Q_DECLARE_LOGGING_CATEGORY(_logger_orlamo_media_MediaMetaScanner)

namespace media
{

MediaMetaScannerJobData::MediaMetaScannerJobData(QObject* parent, MediaMetaScannerQuery query,
                                                 std::chrono::milliseconds timeLimit)
    : QObject(parent)
    , m_query(std::move(query))
    , m_player(new QMediaPlayer(this))
    , m_timeLimit(timeLimit)
{
    m_mediaStatusConnection = connect(m_player.data(), &QMediaPlayer::mediaStatusChanged, this,
                                      &MediaMetaScannerJobData::onMediaStatusChanged);
    m_errorConnection = connect(m_player.data(), &QMediaPlayer::errorOccurred, this,
                                &MediaMetaScannerJobData::onErrorOccurred);

    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        reportFailed(QMediaPlayer::ResourceError, QStringLiteral("Timed out while loading the file's metadata"));
    });
    m_settled.setSingleShot(true);
    connect(&m_settled, &QTimer::timeout, this, &MediaMetaScannerJobData::reportLoaded);
}

void MediaMetaScannerJobData::runJob()
{
    const QUrl url = m_query.url();
    // Opening a FIFO or a device blocks the thread inside the player for good.
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        // A path that does not exist passes this check and is left for the player to report.
        if (info.exists() && !info.isFile()) {
            reportFailed(QMediaPlayer::ResourceError, QStringLiteral("Not a regular file"));
            return;
        }
    }
    // Armed before setSource(), so that an error reported from inside that call finds the timer
    // running and stops it.
    m_deadline.start(m_timeLimit);
    m_player->setSource(url);
}

void MediaMetaScannerJobData::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (status != QMediaPlayer::LoadedMedia || m_reported) {
        return;
    }
    qCDebug(_logger_orlamo_media_MediaMetaScanner) << "File metadata loaded for" << m_query.url();
    QObject::disconnect(m_mediaStatusConnection);
    // From here a player error can no longer fail the job; the deadline still can, as it runs
    // until something is reported.
    QObject::disconnect(m_errorConnection);
    if (hasTitle()) {
        reportLoaded();
        return;
    }
    // Tags found while loading can still be on their way; answer once those have come in and
    // nothing more changes, at once when a title arrives.
    m_metaDataConnection = connect(m_player.data(), &QMediaPlayer::metaDataChanged, this, [this] {
        if (hasTitle()) {
            reportLoaded();
        } else {
            // Restarting the zero timer puts the answer off again, behind this latest change.
            m_settled.start(0);
        }
    });
    // Covers a file without a title whose metadata never changes again: the timer alone then
    // brings the answer.
    m_settled.start(0);
}

void MediaMetaScannerJobData::onErrorOccurred(QMediaPlayer::Error error, const QString& errorString)
{
    reportFailed(error, errorString);
}

bool MediaMetaScannerJobData::hasTitle() const
{
    return m_player && !m_player->metaData().stringValue(QMediaMetaData::Title).isEmpty();
}

void MediaMetaScannerJobData::disconnectPlayer()
{
    // The player may report again (one bad file gives several errors); only the first counts.
    QObject::disconnect(m_mediaStatusConnection);
    QObject::disconnect(m_errorConnection);
    QObject::disconnect(m_metaDataConnection);
    m_deadline.stop();
    m_settled.stop();
}

void MediaMetaScannerJobData::reportLoaded()
{
    if (m_reported) {
        return;
    }
    // Set before the signal goes out, so that a handler leading back here cannot cause a second
    // report.
    m_reported = true;
    disconnectPlayer();
    Q_EMIT fileMetadataLoaded(m_query, m_player ? m_player->metaData() : QMediaMetaData());
    // Deferred, because this can run inside a signal of m_player, a child that would otherwise be
    // destroyed during its own emission.
    deleteLater();
}

void MediaMetaScannerJobData::reportFailed(QMediaPlayer::Error error, const QString& errorString)
{
    if (m_reported) {
        return;
    }
    m_reported = true;
    qCWarning(_logger_orlamo_media_MediaMetaScanner)
        << "File metadata load error for" << m_query.url() << ":" << errorString;
    disconnectPlayer();
    Q_EMIT fileMetadataLoadFailed(m_query, error, errorString);
    deleteLater();
}

} // namespace media
} // namespace orlamo
