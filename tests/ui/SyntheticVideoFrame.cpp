/*
 * Paints a test video frame pixel by pixel in the memory layout that the format asks for. Each
 * pixel's colour comes from a callback, is converted to 8-bit Y, U and V by yuvOf, and is then
 * stored by the branch for the pixel format; the Y8 and RGB branches use the colour itself
 * instead. Chroma in the subsampled layouts is taken from one pixel per block, not averaged. The
 * frame stays mapped for writing during the loop and is unmapped before it is returned.
 */
#include "SyntheticVideoFrame.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace orlamo::test
{

namespace
{

struct Yuv
{
    int y;
    int u;
    int v;
};

Yuv yuvOf(const QColor& colour, const QVideoFrameFormat& format)
{
    const bool bt601 = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT601;
    const double kr = bt601 ? 0.299 : 0.2126;
    const double kb = bt601 ? 0.114 : 0.0722;
    const double r = colour.redF();
    const double g = colour.greenF();
    const double b = colour.blueF();
    const double luma = kr * r + (1 - kr - kb) * g + kb * b;
    const double pb = (b - luma) / (2 * (1 - kb));
    const double pr = (r - luma) / (2 * (1 - kr));
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    // Rounding can leave the byte range: pure red in full range gives V = 128 + 127.5 = 255.5,
    // which rounds to 256 and is clamped to 255.
    const auto level = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
    if (full) {
        return {level(255 * luma), level(128 + 255 * pb), level(128 + 255 * pr)};
    }
    return {level(16 + 219 * luma), level(128 + 224 * pb), level(128 + 224 * pr)};
}

// For example, 235 becomes 0xEB00; a reader that takes the top 10 bits gets 940, which is 235 * 4.
void put16(uchar* at, int eightBit)
{
    // The 10- and 16-bit layouts keep their value in the high bits.
    qToLittleEndian<quint16>(quint16(eightBit << 8), at);
}

} // namespace

QVideoFrame syntheticVideoFrame(const QVideoFrameFormat& format, const std::function<QColor(int x, int y)>& colourAt)
{
    QVideoFrame frame(format);
    // When the frame cannot be mapped, the caller gets an invalid frame.
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    const int width = format.frameWidth();
    const int height = format.frameHeight();
    // Rows are found through bytesPerLine, because a line may be padded beyond its visible pixels.
    const auto row = [&frame](int plane, int y) {
        return frame.bits(plane) + qsizetype(y) * frame.bytesPerLine(plane);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QColor colour = colourAt(x, y);
            const Yuv yuv = yuvOf(colour, format);
            // The top left pixel of each 2x2 block supplies the chroma for 4:2:0, and the left
            // pixel of each pair for 4:2:2. In 4:2:0, pixel (4, 2) writes chroma sample (2, 1),
            // while (5, 2) writes luma alone.
            const bool chromaSite420 = x % 2 == 0 && y % 2 == 0;
            const bool chromaSite422 = x % 2 == 0;
            switch (format.pixelFormat()) {
            case QVideoFrameFormat::Format_YUV420P:
            case QVideoFrameFormat::Format_YV12: {
                row(0, y)[x] = uchar(yuv.y);
                if (chromaSite420) {
                    // YV12 stores the V plane before the U plane, so the two plane indexes swap.
                    const bool yv12 = format.pixelFormat() == QVideoFrameFormat::Format_YV12;
                    row(yv12 ? 2 : 1, y / 2)[x / 2] = uchar(yuv.u);
                    row(yv12 ? 1 : 2, y / 2)[x / 2] = uchar(yuv.v);
                }
                break;
            }
            case QVideoFrameFormat::Format_YUV422P:
                row(0, y)[x] = uchar(yuv.y);
                if (chromaSite422) {
                    row(1, y)[x / 2] = uchar(yuv.u);
                    row(2, y)[x / 2] = uchar(yuv.v);
                }
                break;
            case QVideoFrameFormat::Format_NV12:
            case QVideoFrameFormat::Format_NV21: {
                row(0, y)[x] = uchar(yuv.y);
                if (chromaSite420) {
                    const bool nv21 = format.pixelFormat() == QVideoFrameFormat::Format_NV21;
                    // The second plane interleaves both chroma samples. As x is even here, it is
                    // also the byte offset of the pair.
                    row(1, y / 2)[x] = uchar(nv21 ? yuv.v : yuv.u);
                    row(1, y / 2)[x + 1] = uchar(nv21 ? yuv.u : yuv.v);
                }
                break;
            }
            case QVideoFrameFormat::Format_P010:
            case QVideoFrameFormat::Format_P016:
                put16(row(0, y) + 2 * x, yuv.y);
                if (chromaSite420) {
                    // Same interleaving as NV12 with two bytes per sample: x = 4 puts U at bytes
                    // 8-9 and V at bytes 10-11.
                    put16(row(1, y / 2) + 2 * x, yuv.u);
                    put16(row(1, y / 2) + 2 * x + 2, yuv.v);
                }
                break;
            case QVideoFrameFormat::Format_UYVY:
            case QVideoFrameFormat::Format_YUYV: {
                // Two pixels share four bytes, ordered U Y V Y for UYVY and Y U Y V for YUYV. For
                // x = 5 the group starts at byte 8, and the luma goes to byte 11 or byte 10
                // respectively.
                uchar* pair = row(0, y) + (x / 2) * 4;
                const bool uyvy = format.pixelFormat() == QVideoFrameFormat::Format_UYVY;
                pair[uyvy ? 1 + 2 * (x % 2) : 2 * (x % 2)] = uchar(yuv.y);
                if (chromaSite422) {
                    pair[uyvy ? 0 : 1] = uchar(yuv.u);
                    pair[uyvy ? 2 : 3] = uchar(yuv.v);
                }
                break;
            }
            case QVideoFrameFormat::Format_AYUV: {
                uchar* pixel = row(0, y) + 4 * x;
                pixel[0] = 255;
                pixel[1] = uchar(yuv.y);
                pixel[2] = uchar(yuv.u);
                pixel[3] = uchar(yuv.v);
                break;
            }
            case QVideoFrameFormat::Format_Y8:
                // Stores the green component as it is, without matrix or range scaling, so a grey
                // colour keeps its level.
                row(0, y)[x] = uchar(colour.green());
                break;
            default: {
                // Packed RGB, named by byte order.
                uchar* pixel = row(0, y) + 4 * x;
                // Writes the four bytes in the order spelled by the string; the letter A falls to
                // the default case and stores 255, which also fills the unused byte of the X
                // formats.
                const auto put = [pixel](const char* order, const QColor& c) {
                    for (int i = 0; i < 4; ++i) {
                        switch (order[i]) {
                        case 'R':
                            pixel[i] = uchar(c.red());
                            break;
                        case 'G':
                            pixel[i] = uchar(c.green());
                            break;
                        case 'B':
                            pixel[i] = uchar(c.blue());
                            break;
                        default:
                            pixel[i] = 255;
                        }
                    }
                };
                switch (format.pixelFormat()) {
                case QVideoFrameFormat::Format_ARGB8888:
                case QVideoFrameFormat::Format_XRGB8888:
                    put("ARGB", colour);
                    break;
                case QVideoFrameFormat::Format_BGRA8888:
                case QVideoFrameFormat::Format_BGRX8888:
                    put("BGRA", colour);
                    break;
                case QVideoFrameFormat::Format_ABGR8888:
                case QVideoFrameFormat::Format_XBGR8888:
                    put("ABGR", colour);
                    break;
                default:
                    put("RGBA", colour);
                }
            }
            }
        }
    }
    frame.unmap();
    return frame;
}

QVideoFrame plainVideoFrame(const QVideoFrameFormat& format, const QColor& colour)
{
    return syntheticVideoFrame(format, [colour](int, int) { return colour; });
}

} // namespace orlamo::test
