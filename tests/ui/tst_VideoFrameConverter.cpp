/*
 * Converts made-up video frames to images and checks the colours that come out. A format from
 * formatOf goes to plainVideoFrame or syntheticVideoFrame, the frame goes through
 * VideoFrameConverter::convert with the part to read and the size wanted, and firstStrayPixel
 * looks for a pixel of the wrong colour. The tests cover pixel layouts, parts of a frame, a turned
 * frame, and input that must give no image. Each test run makes its own converter.
 */
#include "SyntheticVideoFrame.h"
#include "support/TestHarness.h"
#include "ui/VideoFrameConverter.h"

#include <QTest>

using orlamo::test::plainVideoFrame;
using orlamo::test::syntheticVideoFrame;
using orlamo::ui::VideoFrameConverter;

namespace
{

// The first pixel of the picture that differs from the colour by more than rounding, as text; empty
// when there is none.
QString firstStrayPixel(const QImage& picture, const QColor& colour, int tolerance = 4)
{
    // Goes row by row and stops at the first bad pixel. With the tolerance of 4, a red of 230
    // accepts 226 to 234, while alpha has to be exactly 255.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAbs(qRed(pixel) - colour.red()) > tolerance || qAbs(qGreen(pixel) - colour.green()) > tolerance
                || qAbs(qBlue(pixel) - colour.blue()) > tolerance || qAlpha(pixel) != 255) {
                // The text reads like "(3,0) is #ff000000, not #e6781e", with alpha first in the
                // pixel found. Callers compare it with an empty string, so a failing test prints
                // the place and both colours.
                return QStringLiteral("(%1,%2) is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor::fromRgba(pixel).name(QColor::HexArgb), colour.name());
            }
        }
    }
    return {};
}

// Sets colour space and range explicitly, because the same YUV values mean different colours under
// another matrix or range. Tests that name neither get BT.709 in video range.
QVideoFrameFormat formatOf(QVideoFrameFormat::PixelFormat pixelFormat, const QSize& size,
                           QVideoFrameFormat::ColorSpace space = QVideoFrameFormat::ColorSpace_BT709,
                           QVideoFrameFormat::ColorRange range = QVideoFrameFormat::ColorRange_Video)
{
    QVideoFrameFormat format(size, pixelFormat);
    format.setColorSpace(space);
    format.setColorRange(range);
    return format;
}

// The three channels of Orange all differ, so exchanged red and blue, or exchanged chroma planes,
// give a visibly different colour.
const QColor Orange(230, 120, 30);
const QColor Red(220, 20, 20);
const QColor Blue(20, 40, 220);

} // namespace

// A function ending in _data fills the rows for the test of the same name, which then runs once
// for each row.
class TestVideoFrameConverter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPlainFrameGivesItsColourInEveryLayout_data()
    {
        QTest::addColumn<QVideoFrameFormat>("format");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QSize>("size");

        const QSize frame(64, 36);
        const QSize smaller(32, 18);
        // Only the first entry spells out std::pair. It gives the list its element type, with the
        // name as a C string that fits the %s of addRow.
        for (const auto& [name, pixelFormat] :
             {std::pair{"I420", QVideoFrameFormat::Format_YUV420P}, {"YV12", QVideoFrameFormat::Format_YV12},
              {"NV12", QVideoFrameFormat::Format_NV12}, {"NV21", QVideoFrameFormat::Format_NV21},
              {"UYVY", QVideoFrameFormat::Format_UYVY},
              {"YUYV", QVideoFrameFormat::Format_YUYV}, {"P010", QVideoFrameFormat::Format_P010},
              {"BGRA", QVideoFrameFormat::Format_BGRA8888}, {"RGBA", QVideoFrameFormat::Format_RGBA8888},
              {"ARGB", QVideoFrameFormat::Format_ARGB8888}, {"XBGR", QVideoFrameFormat::Format_XBGR8888}}) {
            // Going from 64x36 to 32x18 halves both sides, so each of these layouts is also
            // scaled.
            QTest::addRow("%s", name) << formatOf(pixelFormat, frame) << Orange << smaller;
        }
        // (The toolkit's own frames of YUV422P have chroma rows too short to hold a picture.)
        // Read by the toolkit, which converts on the CPU with BT.601 whatever the frame says.
        QTest::newRow("AYUV, through the toolkit's conversion")
            << formatOf(QVideoFrameFormat::Format_AYUV, frame, QVideoFrameFormat::ColorSpace_BT601) << Orange
            << smaller;
        // Same layout as the first row but with another matrix and range. The colour expected
        // stays Orange, since the frame is built from the same format it is read with.
        QTest::newRow("I420, BT.601 full range")
            << formatOf(QVideoFrameFormat::Format_YUV420P, frame, QVideoFrameFormat::ColorSpace_BT601,
                        QVideoFrameFormat::ColorRange_Full)
            << Orange << smaller;
        // Y8 stores brightness only, so the colour expected must have equal channels.
        QTest::newRow("grey Y8") << formatOf(QVideoFrameFormat::Format_Y8, frame) << QColor(128, 128, 128) << smaller;
        // I420 has one chroma sample for two columns, so 33 columns need 17 samples, the last of
        // them serving a single column.
        QTest::newRow("I420 of odd width and stride, scaled up to an odd size")
            << formatOf(QVideoFrameFormat::Format_YUV420P, QSize(33, 18)) << Orange << QSize(71, 39);
        // Here the height is odd too: 17 rows need 9 rows of chroma.
        QTest::newRow("NV12 of odd size, same size") << formatOf(QVideoFrameFormat::Format_NV12, QSize(33, 17))
                                                     << Orange << QSize(33, 17);
    }

    void aPlainFrameGivesItsColourInEveryLayout()
    {
        QFETCH(QVideoFrameFormat, format);
        QFETCH(QColor, colour);
        QFETCH(QSize, size);

        const QVideoFrame frame = plainVideoFrame(format, colour);
        QVERIFY(frame.isValid());
        VideoFrameConverter converter;
        const QImage picture = converter.convert(frame, QRectF(QPointF(0, 0), format.frameSize()), size);
        // The size is checked before the colour, because firstStrayPixel finds nothing wrong in an
        // image without pixels.
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        QCOMPARE(firstStrayPixel(picture, colour), QString());
    }

    // Left half red, right half blue: which half comes out shows which part was read.
    void convertsOnlyThePartAsked_data()
    {
        QTest::addColumn<QVideoFrameFormat::PixelFormat>("pixelFormat");
        QTest::addColumn<QRectF>("part");
        QTest::addColumn<QColor>("colour");

        for (const auto& [name, pixelFormat] :
             {std::pair{"I420", QVideoFrameFormat::Format_YUV420P}, {"NV12", QVideoFrameFormat::Format_NV12},
              {"UYVY", QVideoFrameFormat::Format_UYVY}, {"BGRA", QVideoFrameFormat::Format_BGRA8888},
              {"AYUV, through the toolkit's conversion", QVideoFrameFormat::Format_AYUV}}) {
            // Columns 0 to 29 stop two short of the border at 32, so scaling does not mix in blue.
            QTest::addRow("%s left", name) << pixelFormat << QRectF(0, 5, 30, 20) << Red;
            // Starts at column 37, the second of the two that share a chroma sample in the
            // subsampled layouts, and reaches the right edge: 37 + 27 = 64.
            QTest::addRow("%s right, from an odd column and row", name) << pixelFormat << QRectF(37, 3, 27, 29) << Blue;
        }
    }

    void convertsOnlyThePartAsked()
    {
        QFETCH(QVideoFrameFormat::PixelFormat, pixelFormat);
        QFETCH(QRectF, part);
        QFETCH(QColor, colour);

        // BT.601: what the toolkit's own conversion assumes for the layouts it reads.
        const QVideoFrameFormat format = formatOf(pixelFormat, QSize(64, 36), QVideoFrameFormat::ColorSpace_BT601);
        // The colour depends on the column alone: 0 to 31 are red, 32 to 63 blue.
        const QVideoFrame frame = syntheticVideoFrame(format, [](int x, int) { return x < 32 ? Red : Blue; });
        VideoFrameConverter converter;
        const QImage picture = converter.convert(frame, part, QSize(16, 16));
        QCOMPARE(firstStrayPixel(picture, colour), QString());
    }

    void showsATurnedFrameAsTurned()
    {
        QVideoFrame frame = syntheticVideoFrame(formatOf(QVideoFrameFormat::Format_YUV420P, QSize(64, 32)),
                                                [](int x, int) { return x < 32 ? Red : Blue; });
        frame.setRotationAngle(QVideoFrame::Rotation90);
        // A quarter turn swaps the sides: 64x32 as stored is shown as 32x64.
        QCOMPARE(VideoFrameConverter::shownSize(frame), QSize(32, 64));

        VideoFrameConverter converter;
        // Turned clockwise, the left half is on top: the lower half of the shown picture is blue.
        const QImage lower = converter.convert(frame, QRectF(0, 34, 32, 30), QSize(8, 8));
        QCOMPARE(firstStrayPixel(lower, Blue), QString());
        const QImage whole = converter.convert(frame, QRectF(0, 0, 32, 64), QSize(32, 64));
        QCOMPARE(whole.size(), QSize(32, 64));
        // The red half fills shown rows 0 to 31. Only the first 28 are checked, away from the
        // border where scaling or chroma may blend the colours.
        QCOMPARE(firstStrayPixel(whole.copy(0, 0, 32, 28), Red), QString());
    }

    void givesNothingForNothing_data()
    {
        QTest::addColumn<QVideoFrame>("frame");
        QTest::addColumn<QRectF>("part");
        QTest::addColumn<QSize>("size");

        const QVideoFrame frame = plainVideoFrame(formatOf(QVideoFrameFormat::Format_YUV420P, QSize(16, 16)), Red);
        // Each row spoils one argument of convert and keeps the others usable, so a failure points
        // at the argument not handled.
        QTest::newRow("empty frame") << QVideoFrame() << QRectF(0, 0, 16, 16) << QSize(16, 16);
        // One side of zero is enough to make the size empty, and the same holds for the part in
        // the next row.
        QTest::newRow("empty size") << frame << QRectF(0, 0, 16, 16) << QSize(0, 16);
        QTest::newRow("empty part") << frame << QRectF(4, 4, 0, 8) << QSize(16, 16);
        // The part starts at column 20, past the 16 columns of the frame, so nothing of it
        // overlaps.
        QTest::newRow("part outside the frame") << frame << QRectF(20, 0, 8, 8) << QSize(16, 16);
    }

    void givesNothingForNothing()
    {
        QFETCH(QVideoFrame, frame);
        QFETCH(QRectF, part);
        QFETCH(QSize, size);

        VideoFrameConverter converter;
        // The result must be a null image, not a blank one of the size asked for.
        QVERIFY(converter.convert(frame, part, size).isNull());
    }
};

ORLAMO_TEST_MAIN(TestVideoFrameConverter)
#include "tst_VideoFrameConverter.moc"
