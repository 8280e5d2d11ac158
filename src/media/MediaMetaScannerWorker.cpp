#include "media/MediaMetaScannerWorker.h"

#include "media/MediaMetaScannerJobData.h"

#include <algorithm>

namespace orlamo::media
{

MediaMetaScannerWorker::MediaMetaScannerWorker(std::chrono::milliseconds jobTimeLimit, int maxConcurrentJobs,
                                               QObject* parent)
    : QObject(parent)
    , m_jobTimeLimit(jobTimeLimit)
    , m_maxConcurrentJobs(std::max(1, maxConcurrentJobs))
{
}

void MediaMetaScannerWorker::loadFileMetadata(const MediaMetaScannerQuery& query)
{
    const auto known = m_requests.find(query.url());
    if (known != m_requests.end()) {
        // Its job is running or waiting already; this request shares its outcome.
        known->append(query);
        return;
    }
    m_requests.insert(query.url(), {query});
    m_waiting.enqueue(query.url());
    startWaitingJobs();
}

void MediaMetaScannerWorker::startWaitingJobs()
{
    // A job can end while it starts (a file that is no regular file); the loop here then goes on
    // instead of starting the next one from inside the last.
    if (m_starting) {
        return;
    }
    m_starting = true;
    while (m_runningJobs < m_maxConcurrentJobs && !m_waiting.isEmpty()) {
        startJob(m_waiting.dequeue());
    }
    m_starting = false;
}

void MediaMetaScannerWorker::startJob(const QUrl& url)
{
    ++m_runningJobs;
    const QList<MediaMetaScannerQuery>& requests = m_requests[url];
    auto* job = new MediaMetaScannerJobData(this, requests.constFirst(), m_jobTimeLimit);
    connect(job, &MediaMetaScannerJobData::fileMetadataLoaded, this,
            [this](const MediaMetaScannerQuery& jobQuery, const QMediaMetaData& metaData) {
                for (const MediaMetaScannerQuery& query : finishJob(jobQuery.url())) {
                    Q_EMIT fileMetadataLoaded(query, metaData);
                }
                startWaitingJobs();
            });
    connect(job, &MediaMetaScannerJobData::fileMetadataLoadFailed, this,
            [this](const MediaMetaScannerQuery& jobQuery, QMediaPlayer::Error error, const QString& errorString) {
                for (const MediaMetaScannerQuery& query : finishJob(jobQuery.url())) {
                    Q_EMIT fileMetadataLoadFailed(query, error, errorString);
                }
                startWaitingJobs();
            });
    job->runJob();
}

QList<MediaMetaScannerQuery> MediaMetaScannerWorker::finishJob(const QUrl& url)
{
    --m_runningJobs;
    return m_requests.take(url);
}

} // namespace orlamo::media
