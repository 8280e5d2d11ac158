#pragma once

#include "media/MediaMetaScannerQuery.h"

#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace orlamo::media
{

// One metadata request on the worker thread: loads the file into a player of its own that never
// plays, reports exactly one outcome, then deletes itself.
class MediaMetaScannerJobData : public QObject
{
    Q_OBJECT

public:
    MediaMetaScannerJobData(QObject* parent, MediaMetaScannerQuery query, std::chrono::milliseconds timeLimit);

    void runJob();

public Q_SLOTS:
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);
    void onErrorOccurred(QMediaPlayer::Error error, const QString& errorString);

Q_SIGNALS:
    void fileMetadataLoaded(orlamo::media::MediaMetaScannerQuery query, QMediaMetaData metaData);
    void fileMetadataLoadFailed(orlamo::media::MediaMetaScannerQuery query, QMediaPlayer::Error error,
                                QString errorString);

private:
    bool hasTitle() const;
    void disconnectPlayer();
    void reportLoaded();
    void reportFailed(QMediaPlayer::Error error, const QString& errorString);

    MediaMetaScannerQuery m_query;
    QPointer<QMediaPlayer> m_player;
    QMetaObject::Connection m_mediaStatusConnection;
    QMetaObject::Connection m_errorConnection;
    QMetaObject::Connection m_metaDataConnection;
    std::chrono::milliseconds m_timeLimit;
    QTimer m_deadline;
    // Fires once the metadata has stopped changing: after the updates already on their way.
    QTimer m_settled;
    bool m_reported = false;
};

} // namespace orlamo::media
