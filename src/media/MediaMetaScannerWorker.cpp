#include "media/MediaMetaScannerWorker.h"

#include "media/MediaMetaScannerJobData.h"

namespace orlamo::media
{

MediaMetaScannerWorker::MediaMetaScannerWorker(std::chrono::milliseconds jobTimeLimit, QObject* parent)
    : QObject(parent)
    , m_jobTimeLimit(jobTimeLimit)
{
}

void MediaMetaScannerWorker::loadFileMetadata(const MediaMetaScannerQuery& query)
{
    auto* job = new MediaMetaScannerJobData(this, query, m_jobTimeLimit);
    connect(job, &MediaMetaScannerJobData::fileMetadataLoaded, this,
            [this](const MediaMetaScannerQuery& jobQuery, const QMediaMetaData& metaData) {
                Q_EMIT fileMetadataLoaded(jobQuery, metaData);
            });
    connect(job, &MediaMetaScannerJobData::fileMetadataLoadFailed, this,
            [this](const MediaMetaScannerQuery& jobQuery, QMediaPlayer::Error error, const QString& errorString) {
                Q_EMIT fileMetadataLoadFailed(jobQuery, error, errorString);
            });
    job->runJob();
}

} // namespace orlamo::media
