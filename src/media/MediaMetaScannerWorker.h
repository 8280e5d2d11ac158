#pragma once

#include "media/MediaMetaScannerQuery.h"

#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QObject>

#include <chrono>

namespace orlamo::media
{

// Lives on the scanner's worker thread and turns each request into a job.
class MediaMetaScannerWorker : public QObject
{
    Q_OBJECT

public:
    explicit MediaMetaScannerWorker(std::chrono::milliseconds jobTimeLimit, QObject* parent = nullptr);

public Q_SLOTS:
    void loadFileMetadata(const orlamo::media::MediaMetaScannerQuery& query);

Q_SIGNALS:
    void fileMetadataLoaded(orlamo::media::MediaMetaScannerQuery query, QMediaMetaData metaData);
    void fileMetadataLoadFailed(orlamo::media::MediaMetaScannerQuery query, QMediaPlayer::Error error,
                                QString errorString);

private:
    std::chrono::milliseconds m_jobTimeLimit;
};

} // namespace orlamo::media
