#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

class QVideoFrame;
struct SwsContext;

namespace orlamo::ui
{

// Turns video frames into opaque RGB pictures of a given size: a part of the frame, scaled, with
// the frame's colour matrix and range. The common planar and packed YUV and RGB layouts are read
// directly; any other goes through the toolkit's own conversion first. Keeps its scaler between
// frames of one shape. One frame at a time: not to be shared between threads.
class VideoFrameConverter
{
public:
    VideoFrameConverter();
    ~VideoFrameConverter();
    VideoFrameConverter(const VideoFrameConverter&) = delete;
    VideoFrameConverter& operator=(const VideoFrameConverter&) = delete;

    // The part `source` of the frame, in shown pixels (after the frame's rotation and mirroring),
    // as a picture of `size` pixels in QImage::Format_RGB32. Null for an invalid frame, an empty
    // part or size, or a frame that cannot be read.
    QImage convert(const QVideoFrame& frame, const QRectF& source, const QSize& size);

    // The frame's size as shown: turned a quarter for rotations of 90 and 270 degrees.
    static QSize shownSize(const QVideoFrame& frame);

private:
    QImage convertUnturned(const QVideoFrame& frame, const QRectF& source, const QSize& size);

    SwsContext* m_scaler = nullptr;
};

} // namespace orlamo::ui
