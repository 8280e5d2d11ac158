#pragma once

#include "media/MediaMetaScannerQuery.h"

#include <QHash>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace orlamo::media
{

class MediaMetaScannerWorker;

// Reads the duration, title and other metadata of media files on a worker thread and remembers
// each URL's metadata for the life of the process. A fixed number of jobs run at a time, one per
// URL, each with a media player of its own; further requests wait their turn, so that memory stays
// bounded however many are made. Every request gets exactly one reply; requesters know theirs by
// the query's id.
class MediaMetaScanner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // A job that has neither loaded nor failed by then fails.
    static constexpr std::chrono::milliseconds DefaultJobTimeLimit{30000};
    // Jobs that run at once. Each holds a media player whose decoding pipeline, with the memory of
    // its threads, takes some 50 to 90 MiB while it loads; two at a time already answer 200 short
    // clips in about a fifth of the time that reading them one after another with ffprobe takes.
    static constexpr int DefaultMaxConcurrentJobs = 2;
    // How long destruction waits for the worker thread before leaving it behind.
    static constexpr std::chrono::milliseconds ShutdownTimeLimit{5000};

    explicit MediaMetaScanner(QObject* parent = nullptr, std::chrono::milliseconds jobTimeLimit = DefaultJobTimeLimit,
                              int maxConcurrentJobs = DefaultMaxConcurrentJobs);
    ~MediaMetaScanner() override;

    Q_INVOKABLE orlamo::media::MediaMetaScannerQuery getNewFileMetadataQuery(const QUrl& fileUrl) const;

public Q_SLOTS:
    orlamo::media::MediaMetaScannerQuery loadFileMetadata(const QUrl& fileUrl);
    void loadFileMetadata(const orlamo::media::MediaMetaScannerQuery& query);

Q_SIGNALS:
    void fileMetadataLoadStarted(orlamo::media::MediaMetaScannerQuery query);
    void fileMetadataLoaded(orlamo::media::MediaMetaScannerQuery query, QMediaMetaData metaData);
    void fileMetadataLoadFailed(orlamo::media::MediaMetaScannerQuery query, QMediaPlayer::Error error,
                                QString errorString);

private:
    // Held by pointer: a thread that does not stop in time must outlive the scanner.
    std::unique_ptr<QThread> m_thread;
    QPointer<MediaMetaScannerWorker> m_worker;
    QHash<QUrl, QMediaMetaData> m_cache;
};

} // namespace orlamo::media
