#include "media/MediaMetaScanner.h"

#include "media/MediaMetaScannerWorker.h"

#include <QLoggingCategory>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <cerrno>

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_media_MediaMetaScanner, "orlamo.media.MediaMetaScanner")

namespace media
{

namespace
{

// Qt's thread priorities change nothing for ordinary threads on Linux; the thread's nice value does.
void lowerCurrentThreadPriority()
{
#ifdef Q_OS_LINUX
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0
        || setpriority(PRIO_PROCESS, thread, std::min(current + MediaMetaScanner::BackgroundNiceIncrement, 19)) != 0) {
        qCDebug(_logger_orlamo_media_MediaMetaScanner) << "Could not lower the worker thread's priority";
    }
#endif
}

// GLib starts every thread of its shared pools, GStreamer's streaming threads among them, with the
// scheduling of the thread that made the first such pool. That must not be the worker, whose
// priority is lowered: the players' streaming threads would run below the program too. A pool
// made and freed here, on the scanner's own thread, settles it first (the media backend's GLib is
// in the process already; without it, nothing needs settling).
void settleSharedThreadScheduling()
{
#ifdef Q_OS_LINUX
    static const bool settled = [] {
        using Task = void (*)(void*, void*);
        using PoolNew = void* (*)(Task, void*, int, int, void**);
        using PoolFree = void (*)(void*, int, int);
        const auto poolNew = reinterpret_cast<PoolNew>(dlsym(RTLD_DEFAULT, "g_thread_pool_new"));
        const auto poolFree = reinterpret_cast<PoolFree>(dlsym(RTLD_DEFAULT, "g_thread_pool_free"));
        if (poolNew == nullptr || poolFree == nullptr) {
            return false;
        }
        if (void* pool = poolNew([](void*, void*) {}, nullptr, -1, 0, nullptr)) {
            poolFree(pool, 1, 0);
        }
        return true;
    }();
    Q_UNUSED(settled);
#endif
}

} // namespace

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

    // The jobs' pipelines and decoders run on threads that this one starts, and inherit its
    // scheduling: below the window's threads, a scan of thousands of files leaves the frames their
    // processor time.
    settleSharedThreadScheduling();
    connect(m_thread.get(), &QThread::started, m_thread.get(), &lowerCurrentThreadPriority, Qt::DirectConnection);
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
