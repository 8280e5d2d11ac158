#pragma once

#include "media/MediaMetaScannerQuery.h"

#include <QHash>
#include <QList>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QObject>
#include <QQueue>
#include <QUrl>

#include <chrono>

namespace orlamo::media
{

// Lives on the scanner's worker thread and turns requests into jobs: at most a fixed number of
// jobs at a time, one per URL however many requests name it, the other URLs waiting in request
// order. Every request gets the outcome of its URL's job, with its own query.
class MediaMetaScannerWorker : public QObject
{
    Q_OBJECT

public:
    MediaMetaScannerWorker(std::chrono::milliseconds jobTimeLimit, int maxConcurrentJobs, QObject* parent = nullptr);

public Q_SLOTS:
    void loadFileMetadata(const orlamo::media::MediaMetaScannerQuery& query);

Q_SIGNALS:
    void fileMetadataLoaded(orlamo::media::MediaMetaScannerQuery query, QMediaMetaData metaData);
    void fileMetadataLoadFailed(orlamo::media::MediaMetaScannerQuery query, QMediaPlayer::Error error,
                                QString errorString);

private:
    void startWaitingJobs();
    void startJob(const QUrl& url);
    // The requests of a URL whose job has ended; the next waiting URL may start.
    QList<MediaMetaScannerQuery> finishJob(const QUrl& url);

    std::chrono::milliseconds m_jobTimeLimit;
    int m_maxConcurrentJobs;
    int m_runningJobs = 0;
    bool m_starting = false;
    // The requests of every URL that is running or waiting, in request order.
    QHash<QUrl, QList<MediaMetaScannerQuery>> m_requests;
    QQueue<QUrl> m_waiting;
};

} // namespace orlamo::media
