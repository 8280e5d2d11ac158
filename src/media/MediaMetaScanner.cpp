#include "media/MediaMetaScanner.h"

#include "media/MediaMetaScannerWorker.h"

#include <QLoggingCategory>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_media_MediaMetaScanner, "orlamo.media.MediaMetaScanner")

namespace media
{

MediaMetaScanner::MediaMetaScanner(QObject* parent, std::chrono::milliseconds jobTimeLimit, int maxConcurrentJobs)
    : QObject(parent)
    , m_thread(std::make_unique<QThread>())
    , m_worker(new MediaMetaScannerWorker(jobTimeLimit, maxConcurrentJobs))
{
    qRegisterMetaType<MediaMetaScannerQuery>();
    qRegisterMetaType<QMediaMetaData>();
    qRegisterMetaType<QMediaPlayer::Error>();

    m_thread->setObjectName(QStringLiteral("MediaMetaScannerWorker"));
    m_worker->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, m_worker.data(), &QObject::deleteLater);

    connect(m_worker.data(), &MediaMetaScannerWorker::fileMetadataLoaded, this,
            [this](const MediaMetaScannerQuery& query, const QMediaMetaData& metaData) {
                m_cache.insert(query.url(), metaData);
                Q_EMIT fileMetadataLoaded(query, metaData);
            });
    connect(m_worker.data(), &MediaMetaScannerWorker::fileMetadataLoadFailed, this,
            [this](const MediaMetaScannerQuery& query, QMediaPlayer::Error error, const QString& errorString) {
                Q_EMIT fileMetadataLoadFailed(query, error, errorString);
            });
    connect(this, &MediaMetaScanner::fileMetadataLoadStarted, m_worker.data(),
            &MediaMetaScannerWorker::loadFileMetadata);

    m_thread->start(QThread::InheritPriority);
}

MediaMetaScanner::~MediaMetaScanner()
{
    m_thread->quit();
    if (!m_thread->wait(QDeadlineTimer(ShutdownTimeLimit))) {
        // Destroying a running thread ends the process; leave it to end with the process instead.
        qCWarning(_logger_orlamo_media_MediaMetaScanner)
            << "Worker thread did not stop within" << ShutdownTimeLimit.count() << "ms; leaving it behind";
        disconnect(m_worker.data(), nullptr, this, nullptr);
        (void)m_thread.release();
        return;
    }
    // At the program's end the engine, and so this scanner, goes after the application object;
    // the ended thread then no longer delivers its last deferred deletion. The thread is over, so
    // the worker, with its unfinished jobs, goes here.
    delete m_worker.data();
}

MediaMetaScannerQuery MediaMetaScanner::getNewFileMetadataQuery(const QUrl& fileUrl) const
{
    return MediaMetaScannerQuery(fileUrl);
}

MediaMetaScannerQuery MediaMetaScanner::loadFileMetadata(const QUrl& fileUrl)
{
    MediaMetaScannerQuery query(fileUrl);
    loadFileMetadata(query);
    return query;
}

void MediaMetaScanner::loadFileMetadata(const MediaMetaScannerQuery& query)
{
    const auto cached = m_cache.constFind(query.url());
    if (cached != m_cache.constEnd()) {
        qCDebug(_logger_orlamo_media_MediaMetaScanner) << "Using cached metadata for" << query.url();
        Q_EMIT fileMetadataLoaded(query, cached.value());
        return;
    }
    qCDebug(_logger_orlamo_media_MediaMetaScanner) << "Requesting metadata for" << query.url();
    Q_EMIT fileMetadataLoadStarted(query);
}

} // namespace media
} // namespace orlamo
