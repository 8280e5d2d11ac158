#include "ui/VideoFrameConverter.h"

#include <QTransform>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QtMath>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <optional>

namespace orlamo::ui
{

namespace
{

// How a frame's planes read as one of the scaler's layouts.
struct Layout
{
    AVPixelFormat format = AV_PIX_FMT_NONE;
    // YV12 is I420 with its chroma planes the other way round.
    bool swapChroma = false;
};

Layout layoutOf(QVideoFrameFormat::PixelFormat format)
{
    // The toolkit names packed RGB layouts by their byte order, as the scaler does. Alpha is
    // ignored: the picture is drawn opaque.
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
        return Layout{AV_PIX_FMT_YUV420P};
    case QVideoFrameFormat::Format_YV12:
        return Layout{AV_PIX_FMT_YUV420P, true};
    case QVideoFrameFormat::Format_YUV422P:
        return Layout{AV_PIX_FMT_YUV422P};
    case QVideoFrameFormat::Format_YUV420P10:
        return Layout{AV_PIX_FMT_YUV420P10LE};
    case QVideoFrameFormat::Format_NV12:
        return Layout{AV_PIX_FMT_NV12};
    case QVideoFrameFormat::Format_NV21:
        return Layout{AV_PIX_FMT_NV21};
    case QVideoFrameFormat::Format_P010:
        return Layout{AV_PIX_FMT_P010LE};
    case QVideoFrameFormat::Format_P016:
        return Layout{AV_PIX_FMT_P016LE};
    case QVideoFrameFormat::Format_UYVY:
        return Layout{AV_PIX_FMT_UYVY422};
    case QVideoFrameFormat::Format_YUYV:
        return Layout{AV_PIX_FMT_YUYV422};
    case QVideoFrameFormat::Format_Y8:
        return Layout{AV_PIX_FMT_GRAY8};
    case QVideoFrameFormat::Format_Y16:
        return Layout{AV_PIX_FMT_GRAY16LE};
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        return Layout{AV_PIX_FMT_0RGB};
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        return Layout{AV_PIX_FMT_BGR0};
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        return Layout{AV_PIX_FMT_0BGR};
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        return Layout{AV_PIX_FMT_RGB0};
    default:
        return {};
    }
}

int matrixOf(const QVideoFrameFormat& format)
{
    switch (format.colorSpace()) {
    case QVideoFrameFormat::ColorSpace_BT601:
        return SWS_CS_ITU601;
    case QVideoFrameFormat::ColorSpace_BT2020:
        return SWS_CS_BT2020;
    default:
        // What the toolkit's own video shader assumes when the stream does not say.
        return SWS_CS_ITU709;
    }
}

// Maps frame pixels to shown pixels: the frame's rotation (clockwise), then its mirroring.
QTransform shownTransform(const QVideoFrame& frame)
{
    QTransform turn;
    turn.rotate(int(frame.rotationAngle()));
    const QRectF turned = turn.mapRect(QRectF(QPointF(0, 0), frame.size()));
    QTransform shown = turn * QTransform::fromTranslate(-turned.x(), -turned.y());
    if (frame.mirrored()) {
        shown *= QTransform(-1, 0, 0, 1, turned.width(), 0);
    }
    return shown;
}

// Rows of 64-byte multiples from a 64-byte aligned start, so the scaler writes with its wide stores.
QImage alignedPicture(const QSize& size)
{
    const qsizetype stride = (qsizetype(size.width()) * 4 + 63) & ~qsizetype(63);
    void* buffer = av_malloc(std::size_t(stride) * std::size_t(size.height()));
    if (!buffer) {
        return {};
    }
    return QImage(static_cast<uchar*>(buffer), size.width(), size.height(), stride, QImage::Format_RGB32, av_free,
                  buffer);
}

struct Planes
{
    std::array<const uint8_t*, 4> data{};
    std::array<int, 4> strides{};
};

// The planes of the part of a mapped frame; none when the part does not lie inside the planes as
// mapped (the toolkit's own frames of odd height have a chroma row too few).
std::optional<Planes> planesOf(const QVideoFrame& mapped, AVPixelFormat format, const QRect& part)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    const bool rgb = descriptor->flags & AV_PIX_FMT_FLAG_RGB;
    Planes planes;
    for (int plane = 0; plane < mapped.planeCount() && plane < 4; ++plane) {
        const bool chroma = !rgb && (plane == 1 || plane == 2);
        const int shift = chroma ? descriptor->log2_chroma_h : 0;
        const int top = part.top() >> shift;
        const int bottom = -((-(part.bottom() + 1)) >> shift);
        const int skipped = part.left() > 0 ? av_image_get_linesize(format, part.left(), plane) : 0;
        const int width = av_image_get_linesize(format, part.right() + 1, plane) - skipped;
        const qsizetype stride = mapped.bytesPerLine(plane);
        const qsizetype start = top * stride + skipped;
        const qsizetype end = start + (bottom - top - 1) * stride + width;
        if (skipped < 0 || width <= 0 || stride < width || end > mapped.mappedBytes(plane)) {
            return std::nullopt;
        }
        planes.data[plane] = mapped.bits(plane) + start;
        planes.strides[plane] = int(stride);
    }
    return planes;
}

// The whole-pixel part of a picture of `bounds` nearest to `source`, its corner moved back onto
// the chroma grid of the layout.
QRect pixelPart(const QRectF& source, const QSize& bounds, AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    const int alignX = 1 << descriptor->log2_chroma_w;
    const int alignY = 1 << descriptor->log2_chroma_h;
    const int left = std::clamp(qRound(source.left()), 0, bounds.width()) / alignX * alignX;
    const int top = std::clamp(qRound(source.top()), 0, bounds.height()) / alignY * alignY;
    const int right = std::clamp(qRound(source.right()), 0, bounds.width());
    const int bottom = std::clamp(qRound(source.bottom()), 0, bounds.height());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Scales and converts the planes into a new picture, with the colour matrix and range of the format.
QImage scale(SwsContext*& scaler, const Planes& planes, AVPixelFormat layout, const QSize& part,
             const QVideoFrameFormat& format, const QSize& size)
{
    // Area averaging: no aliasing when shrinking, bilinear when enlarging, and the cheapest of the
    // scaler's filters that does both well (about 0.55 ms for 720p to 480 x 270 here, bilinear 0.67).
    scaler = sws_getCachedContext(scaler, part.width(), part.height(), layout, size.width(), size.height(),
                                  AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr);
    QImage picture = scaler ? alignedPicture(size) : QImage();
    if (picture.isNull()) {
        return {};
    }
    const bool yuv = !(av_pix_fmt_desc_get(layout)->flags & AV_PIX_FMT_FLAG_RGB) && layout != AV_PIX_FMT_GRAY8
        && layout != AV_PIX_FMT_GRAY16LE;
    if (yuv) {
        // Cheap when nothing changed; a new scaler starts from its own defaults.
        sws_setColorspaceDetails(scaler, sws_getCoefficients(matrixOf(format)),
                                 format.colorRange() == QVideoFrameFormat::ColorRange_Full ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    uint8_t* const target[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int targetStrides[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, planes.data.data(), planes.strides.data(), 0, part.height(), target, targetStrides);
    return picture;
}

} // namespace

VideoFrameConverter::VideoFrameConverter() = default;

VideoFrameConverter::~VideoFrameConverter()
{
    sws_freeContext(m_scaler);
}

QSize VideoFrameConverter::shownSize(const QVideoFrame& frame)
{
    const int angle = int(frame.rotationAngle());
    return angle == 90 || angle == 270 ? frame.size().transposed() : frame.size();
}

QImage VideoFrameConverter::convert(const QVideoFrame& frame, const QRectF& source, const QSize& size)
{
    if (!frame.isValid() || source.isEmpty() || size.isEmpty()) {
        return {};
    }
    if (frame.rotationAngle() == QVideoFrame::Rotation0 && !frame.mirrored()) {
        return convertUnturned(frame, source, size);
    }
    // Turned frames are rare: convert the part as stored, then turn the small result.
    const QTransform shown = shownTransform(frame);
    const QRectF stored = shown.inverted().mapRect(source);
    const int angle = int(frame.rotationAngle());
    const QImage picture = convertUnturned(frame, stored, angle == 90 || angle == 270 ? size.transposed() : size);
    if (picture.isNull()) {
        return {};
    }
    QImage turned = angle != 0 ? picture.transformed(QTransform().rotate(angle)) : picture;
    return frame.mirrored() ? turned.mirrored(true, false) : turned;
}

QImage VideoFrameConverter::convertUnturned(const QVideoFrame& frame, const QRectF& source, const QSize& size)
{
    const QVideoFrameFormat format = frame.surfaceFormat();
    const Layout layout = format.scanLineDirection() == QVideoFrameFormat::TopToBottom ? layoutOf(format.pixelFormat())
                                                                                       : Layout{};
    if (layout.format != AV_PIX_FMT_NONE) {
        const QRect part = pixelPart(source, frame.size(), layout.format);
        if (part.isEmpty()) {
            return {};
        }
        QVideoFrame mapped = frame;
        if (mapped.map(QVideoFrame::ReadOnly)) {
            std::optional<Planes> planes;
            if (mapped.planeCount() == av_pix_fmt_count_planes(layout.format)) {
                planes = planesOf(mapped, layout.format, part);
            }
            QImage picture;
            if (planes) {
                if (layout.swapChroma) {
                    std::swap(planes->data[1], planes->data[2]);
                    std::swap(planes->strides[1], planes->strides[2]);
                }
                picture = scale(m_scaler, *planes, layout.format, part.size(), format, size);
            }
            mapped.unmap();
            if (planes) {
                return picture;
            }
        }
    }
    // Whatever the toolkit can draw, it can also hand over as a picture.
    const QImage image = frame.toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    const QTransform toImage = QTransform::fromScale(qreal(image.width()) / frame.width(),
                                                     qreal(image.height()) / frame.height());
    const QRect part = pixelPart(toImage.mapRect(source), image.size(), AV_PIX_FMT_BGR0);
    if (part.isEmpty()) {
        return {};
    }
    Planes planes;
    planes.data[0] = image.constBits() + qsizetype(part.top()) * image.bytesPerLine() + part.left() * 4;
    planes.strides[0] = int(image.bytesPerLine());
    return scale(m_scaler, planes, AV_PIX_FMT_BGR0, part.size(), format, size);
}

} // namespace orlamo::ui
