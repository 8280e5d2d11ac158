/*
 * Checks the arithmetic that fits a picture into an item. From a fill mode and two sizes, place()
 * gives a target rectangle in the item and a source rectangle in the picture. Fitting shrinks the
 * target, cropping shrinks the source, and stretching leaves both whole.
 */
#include "support/TestHarness.h"
#include "ui/VideoFramePlacement.h"

#include <QTest>

using orlamo::ui::VideoFramePlacement;

class TestVideoFramePlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesThePictureForEachFillMode_data()
    {
        QTest::addColumn<Qt::AspectRatioMode>("mode");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<QRectF>("source");

        const QSizeF wide(1280, 720);
        const QSizeF tall(360, 640);
        QTest::newRow("stretch: whole picture over the whole item")
            << Qt::IgnoreAspectRatio << wide << QSizeF(400, 400) << QRectF(0, 0, 400, 400) << QRectF(0, 0, 1280, 720);
        // The smaller scale wins: 400/1280 = 0.3125, so the height is 720 x 0.3125 = 225 and each
        // bar (400 - 225) / 2 = 87.5.
        QTest::newRow("fit: wide picture between bars above and below")
            << Qt::KeepAspectRatio << wide << QSizeF(400, 400) << QRectF(0, 87.5, 400, 225) << QRectF(0, 0, 1280, 720);
        // Height limits here: 270/640 x 360 = 151.875 wide, leaving (480 - 151.875) / 2 = 164.0625
        // on each side.
        QTest::newRow("fit: tall picture between bars left and right")
            << Qt::KeepAspectRatio << tall << QSizeF(480, 270) << QRectF(164.0625, 0, 151.875, 270)
            << QRectF(0, 0, 360, 640);
        QTest::newRow("fit: same shape fills the item, larger than the picture")
            << Qt::KeepAspectRatio << wide << QSizeF(1920, 1080) << QRectF(0, 0, 1920, 1080) << QRectF(0, 0, 1280, 720);
        // A square item shows 720 of the 1280 columns, starting at (1280 - 720) / 2 = 280.
        QTest::newRow("crop: centre columns of a wide picture")
            << Qt::KeepAspectRatioByExpanding << wide << QSizeF(400, 400) << QRectF(0, 0, 400, 400)
            << QRectF(280, 0, 720, 720);
        // All 360 columns are used, with 360 x 270/480 = 202.5 rows, starting at (640 - 202.5) / 2
        // = 218.75.
        QTest::newRow("crop: centre rows of a tall picture")
            << Qt::KeepAspectRatioByExpanding << tall << QSizeF(480, 270) << QRectF(0, 0, 480, 270)
            << QRectF(0, 218.75, 360, 202.5);
        // An item without width, or a picture without a size, gives two empty rectangles, so no
        // scale is worked out from a zero.
        QTest::newRow("empty item: nothing") << Qt::KeepAspectRatio << wide << QSizeF(0, 270) << QRectF() << QRectF();
        QTest::newRow("no picture: nothing")
            << Qt::KeepAspectRatioByExpanding << QSizeF() << QSizeF(480, 270) << QRectF() << QRectF();
    }

    void placesThePictureForEachFillMode()
    {
        QFETCH(Qt::AspectRatioMode, mode);
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, item);
        QFETCH(QRectF, target);
        QFETCH(QRectF, source);

        const VideoFramePlacement placement = VideoFramePlacement::place(mode, picture, item);
        // Fractions are expected as they are; place() must not round to whole pixels.
        QCOMPARE(placement.target, target);
        QCOMPARE(placement.source, source);
    }
};

ORLAMO_TEST_MAIN(TestVideoFramePlacement)
#include "tst_VideoFramePlacement.moc"
