#include "SyntheticVideoFrame.h"
#include "support/TestHarness.h"
#include "ui/VideoFrameItem.h"

#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QVideoSink>

#include <memory>
#include <thread>

using orlamo::test::plainVideoFrame;
using orlamo::ui::VideoFrameItem;

namespace
{

const QColor Background(Qt::black);
const QColor Red(220, 20, 20);
const QColor Blue(20, 40, 220);

QVideoFrame plainFrame(const QColor& colour, const QSize& size = QSize(64, 64))
{
    QVideoFrameFormat format(size, QVideoFrameFormat::Format_YUV420P);
    format.setColorSpace(QVideoFrameFormat::ColorSpace_BT709);
    format.setColorRange(QVideoFrameFormat::ColorRange_Video);
    return plainVideoFrame(format, colour);
}

bool near(const QColor& shown, const QColor& wanted)
{
    return qAbs(shown.red() - wanted.red()) <= 8 && qAbs(shown.green() - wanted.green()) <= 8
        && qAbs(shown.blue() - wanted.blue()) <= 8;
}

// A window of 200 x 100 filled by the item, drawn by the scene graph's software backend.
struct Scene
{
    Scene()
    {
        window.setColor(Background);
        window.resize(200, 100);
        item = new VideoFrameItem(window.contentItem());
        item->setSize(QSizeF(200, 100));
        window.show();
    }

    QColor at(int x, int y)
    {
        return window.grabWindow().pixelColor(x, y);
    }

    QQuickWindow window;
    QPointer<VideoFrameItem> item;
};

} // namespace

class TestVideoFrameItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // A square frame in a wide item: fitted it leaves bars at the sides, cropped or stretched it
    // covers them.
    void showsTheFrameAsTheFillModeSays_data()
    {
        QTest::addColumn<Qt::AspectRatioMode>("mode");
        QTest::addColumn<QColor>("side");

        QTest::newRow("fit") << Qt::KeepAspectRatio << Background;
        QTest::newRow("crop") << Qt::KeepAspectRatioByExpanding << Red;
        QTest::newRow("stretch") << Qt::IgnoreAspectRatio << Red;
    }

    void showsTheFrameAsTheFillModeSays()
    {
        QFETCH(Qt::AspectRatioMode, mode);
        QFETCH(QColor, side);

        Scene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        scene.item->setFillMode(mode);
        scene.item->videoSink()->setVideoFrame(plainFrame(Red));
        QTRY_VERIFY(near(scene.at(100, 50), Red));
        QVERIFY(near(scene.at(10, 50), side));
        QVERIFY(near(scene.at(190, 50), side));
    }

    void followsResizesAndFillModeChanges()
    {
        Scene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        scene.item->videoSink()->setVideoFrame(plainFrame(Red));
        QTRY_VERIFY(near(scene.at(100, 50), Red));

        // Tall now: the fitted picture's bars move above and below it.
        scene.window.resize(100, 200);
        scene.item->setSize(QSizeF(100, 200));
        QTRY_VERIFY(near(scene.at(50, 10), Background));
        QTRY_VERIFY(near(scene.at(5, 100), Red));
        QVERIFY(near(scene.at(95, 100), Red));

        scene.item->setFillMode(Qt::KeepAspectRatioByExpanding);
        QTRY_VERIFY(near(scene.at(50, 10), Red));
    }

    void anEmptyFrameClearsThePicture()
    {
        Scene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        scene.item->videoSink()->setVideoFrame(plainFrame(Red));
        QTRY_VERIFY(near(scene.at(100, 50), Red));

        scene.item->videoSink()->setVideoFrame(QVideoFrame());
        QTRY_VERIFY(near(scene.at(100, 50), Background));
    }

    // Media backends deliver on threads of their own; the last frame delivered is the one shown.
    void showsTheLatestOfFramesFromAnotherThread()
    {
        Scene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QVideoSink* sink = scene.item->videoSink();
        const QVideoFrame red = plainFrame(Red);
        const QVideoFrame blue = plainFrame(Blue);
        std::thread backend([sink, &red, &blue] {
            for (int i = 0; i < 50; ++i) {
                sink->setVideoFrame(red);
            }
            sink->setVideoFrame(blue);
        });
        backend.join();
        QTRY_VERIFY(near(scene.at(100, 50), Blue));
    }

    // Frames still being converted when the item goes away must not reach it afterwards.
    void goesAwayWhileFramesAreConverted()
    {
        Scene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        const QVideoFrame large = plainFrame(Red, QSize(1920, 1080));
        for (int i = 0; i < 5; ++i) {
            scene.item->videoSink()->setVideoFrame(large);
        }
        delete scene.item;
        QVERIFY(scene.item.isNull());
        // Give the conversion time to finish and post what it would post to the item.
        QTest::qWait(200);
        QVERIFY(near(scene.at(100, 50), Background));
    }
};

ORLAMO_TEST_MAIN(TestVideoFrameItem)
#include "tst_VideoFrameItem.moc"
