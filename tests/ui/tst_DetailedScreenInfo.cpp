/*
 * Checks an item that reports the screen of the window it sits in. The tests put the item into
 * windows that are never shown, move those windows between the screens "Left" and "Right", and
 * compare the signals recorded by ChangeLog with the exact list expected. Some tests also change
 * the screen setup while running, through the helpers in the offscreen namespace. That setup is
 * shared by all the tests, so a change has to be undone or made by the last test, as the order of
 * the functions matters.
 */
#include "OffscreenScreens.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "ui/DetailedScreenInfo.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using orlamo::test::LogCapture;
using orlamo::ui::DetailedScreenInfo;

namespace
{

// Only log entries of this category are compared, so messages from other code cannot upset the
// expected lists.
const QString Category = QStringLiteral("orlamo.ui.DetailedScreenInfo");

// Gives position and size, for example "1280,0 1920x1080" for the right screen.
QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Every change signal of the item, in the order of arrival, with its value.
class ChangeLog
{
public:
    // Records only what is emitted after this point. Tests that make the item inside a window
    // first and the log second therefore do not see the signals of the first screen.
    explicit ChangeLog(DetailedScreenInfo* info)
    {
        // With m_context as the receiver, the connections end when the log is destroyed, so no
        // lambda can run with a dangling this. Item and log live in the same thread, so an entry
        // is added during the emit, without an event loop.
        QObject::connect(info, &DetailedScreenInfo::indexChanged, &m_context,
                         [this](qsizetype index) { m_log.append(QStringLiteral("index %1").arg(index)); });
        QObject::connect(info, &DetailedScreenInfo::nameChanged, &m_context,
                         [this](const QString& name) { m_log.append(QStringLiteral("name ") + name); });
        QObject::connect(info, &DetailedScreenInfo::geometryChanged, &m_context,
                         [this](const QRect& rect) { m_log.append(QStringLiteral("geometry ") + rectText(rect)); });
        QObject::connect(info, &DetailedScreenInfo::availableGeometryChanged, &m_context, [this](const QRect& rect) {
            m_log.append(QStringLiteral("availableGeometry ") + rectText(rect));
        });
        QObject::connect(info, &DetailedScreenInfo::virtualGeometryChanged, &m_context, [this](const QRect& rect) {
            m_log.append(QStringLiteral("virtualGeometry ") + rectText(rect));
        });
        QObject::connect(info, &DetailedScreenInfo::availableVirtualGeometryChanged, &m_context,
                         [this](const QRect& rect) {
                             m_log.append(QStringLiteral("availableVirtualGeometry ") + rectText(rect));
                         });
        QObject::connect(info, &DetailedScreenInfo::wrappedScreenChanged, &m_context, [this](QScreen* screen) {
            m_log.append(QStringLiteral("wrappedScreen ") +
                         (screen != nullptr ? screen->name() : QStringLiteral("null")));
        });
    }

    // Hands over the entries and empties the log, so each comparison covers just what happened
    // since the one before.
    QStringList take()
    {
        return std::exchange(m_log, {});
    }

private:
    QObject m_context;
    QStringList m_log;
};

QStringList screenChangeLines(const LogCapture& capture)
{
    QStringList lines;
    for (const auto& entry : capture.entries()) {
        if (entry.category == Category) {
            lines.append(entry.message);
        }
    }
    return lines;
}

} // namespace

class TestDetailedScreenInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs initTestCase() first and skips the other tests if it fails, so they can use
        // both screens without checking for null.
        QVERIFY(offscreen::screenNamed(QStringLiteral("Left")) != nullptr);
        QVERIFY(offscreen::screenNamed(QStringLiteral("Right")) != nullptr);
    }

    void outsideAnyWindowEverythingIsEmpty()
    {
        DetailedScreenInfo info;
        QCOMPARE(info.index(), -1);
        QCOMPARE(info.name(), QString());
        QCOMPARE(info.geometry(), QRect());
        QCOMPARE(info.availableGeometry(), QRect());
        QCOMPARE(info.virtualGeometry(), QRect());
        QCOMPARE(info.availableVirtualGeometry(), QRect());
        QCOMPARE(info.wrappedScreen(), nullptr);
        // Static, so it can be asked without an item; no screen gives -1, the same as an item
        // outside a window.
        QCOMPARE(DetailedScreenInfo::getScreenIndex(nullptr), -1);
    }

    void followsItsWindowAcrossScreens()
    {
        QQuickWindow window;
        // Set before the item joins, so that joining the window is what produces the first
        // signals.
        window.setScreen(offscreen::screenNamed(QStringLiteral("Left")));
        DetailedScreenInfo info;
        ChangeLog changes(&info);
        LogCapture capture;

        info.setParentItem(window.contentItem());
        // The order is part of the check. The virtual desktop spans both screens: 1280 + 1920
        // gives the width of 3200, and the taller screen gives the height of 1080.
        QCOMPARE(changes.take(), (QStringList{
                                     QStringLiteral("index 0"),
                                     QStringLiteral("name Left"),
                                     QStringLiteral("geometry 0,0 1280x1024"),
                                     QStringLiteral("availableGeometry 0,0 1280x1024"),
                                     QStringLiteral("virtualGeometry 0,0 3200x1080"),
                                     QStringLiteral("availableVirtualGeometry 0,0 3200x1080"),
                                     QStringLiteral("wrappedScreen Left"),
                                 }));
        // The inner quotation marks belong to the message.
        QCOMPARE(screenChangeLines(capture), QStringList{QStringLiteral("Screen changed to \"Left\"")});
        QCOMPARE(info.index(), 0);
        QCOMPARE(info.name(), QStringLiteral("Left"));

        // One virtual desktop: the virtual geometries stay, so they are not announced.
        window.setScreen(offscreen::screenNamed(QStringLiteral("Right")));
        QCOMPARE(changes.take(), (QStringList{
                                     QStringLiteral("index 1"),
                                     QStringLiteral("name Right"),
                                     QStringLiteral("geometry 1280,0 1920x1080"),
                                     QStringLiteral("availableGeometry 1280,0 1920x1080"),
                                     QStringLiteral("wrappedScreen Right"),
                                 }));
        QCOMPARE(info.availableGeometry(), QRect(1280, 0, 1920, 1080));

        // The move to "Right" logged a line of its own, which has to go before the check that
        // follows.
        capture.clear();
        // Reporting the screen that the item already has must change nothing: no signal and no log
        // line.
        info.onScreenChanged(offscreen::screenNamed(QStringLiteral("Right")));
        QCOMPARE(changes.take(), QStringList());
        QCOMPARE(screenChangeLines(capture), QStringList());
    }

    void leavingTheWindowDropsTheScreen()
    {
        QQuickWindow window;
        window.setScreen(offscreen::screenNamed(QStringLiteral("Right")));
        DetailedScreenInfo info(window.contentItem());
        ChangeLog changes(&info);
        LogCapture capture;
        info.setParentItem(nullptr);
        // Only the screen itself is announced. The other values have gone back to empty as well,
        // as the getters below show, but without signals of their own.
        QCOMPARE(changes.take(), QStringList{QStringLiteral("wrappedScreen null")});
        QCOMPARE(screenChangeLines(capture), QStringList{QStringLiteral("Screen changed to \"[null]\"")});
        QCOMPARE(info.index(), -1);
        QCOMPARE(info.name(), QString());
        QCOMPARE(info.availableGeometry(), QRect());

        // A screen change of the window it left no longer reaches it.
        window.setScreen(offscreen::screenNamed(QStringLiteral("Left")));
        QCOMPARE(changes.take(), QStringList());
    }

    void madeInsideAWindowFollowsAtOnce()
    {
        QQuickWindow window;
        window.setScreen(offscreen::screenNamed(QStringLiteral("Right")));
        DetailedScreenInfo info(window.contentItem());
        // The constructor alone is enough: the item picks up the window's screen from its parent,
        // with no later change needed.
        QCOMPARE(info.wrappedScreen(), offscreen::screenNamed(QStringLiteral("Right")));
        QCOMPARE(info.index(), 1);

        ChangeLog changes(&info);
        window.setScreen(offscreen::screenNamed(QStringLiteral("Left")));
        QCOMPARE(changes.take().last(), QStringLiteral("wrappedScreen Left"));
    }

    void movingToAnotherWindow()
    {
        QQuickWindow left;
        left.setScreen(offscreen::screenNamed(QStringLiteral("Left")));
        QQuickWindow right;
        right.setScreen(offscreen::screenNamed(QStringLiteral("Right")));
        DetailedScreenInfo info(left.contentItem());
        ChangeLog changes(&info);

        info.setParentItem(right.contentItem());
        // The last entry is enough here, because wrappedScreen comes after the other signals, as
        // followsItsWindowAcrossScreens() shows in full.
        QCOMPARE(changes.take().last(), QStringLiteral("wrappedScreen Right"));
        left.setScreen(offscreen::screenNamed(QStringLiteral("Right")));
        right.setScreen(offscreen::screenNamed(QStringLiteral("Left")));
        // After both windows have moved, the item must be on the screen of the window that it is
        // in now.
        QCOMPARE(changes.take().last(), QStringLiteral("wrappedScreen Left"));
    }

    void relaysGeometryChangesOfItsScreen()
    {
        QQuickWindow window;
        window.setScreen(offscreen::screenNamed(QStringLiteral("Right")));
        DetailedScreenInfo info(window.contentItem());
        ChangeLog changes(&info);
        // Kept so that the end of the test can put the full width back for the tests after it.
        const QJsonObject original = offscreen::configurationFile();

        QVERIFY(offscreen::applyConfiguration(offscreen::withScreenWidth(original, QStringLiteral("Right"), 1600)));
        // The new setup arrives through the event loop, so this keeps processing events until the
        // width is there or the time runs out.
        QTRY_COMPARE(info.geometry(), QRect(1280, 0, 1600, 1080));
        // It is still the same screen, so index, name and wrappedScreen stay silent. The desktop
        // shrinks to 1280 + 1600 = 2880.
        QCOMPARE(changes.take(), (QStringList{
                                     QStringLiteral("geometry 1280,0 1600x1080"),
                                     QStringLiteral("availableGeometry 1280,0 1600x1080"),
                                     QStringLiteral("virtualGeometry 0,0 2880x1080"),
                                     QStringLiteral("availableVirtualGeometry 0,0 2880x1080"),
                                 }));

        // The display it left is no longer relayed; only the shared virtual desktop still is.
        window.setScreen(offscreen::screenNamed(QStringLiteral("Left")));
        // Throws away the signals of the move to "Left", so that the next list holds only what the
        // restored setup causes.
        changes.take();
        QVERIFY(offscreen::applyConfiguration(original));
        // Waits on the screen itself, because the item now reports "Left", whose geometry does not
        // change.
        QTRY_COMPARE(offscreen::screenNamed(QStringLiteral("Right"))->geometry(), QRect(1280, 0, 1920, 1080));
        QCOMPARE(changes.take(), (QStringList{
                                     QStringLiteral("virtualGeometry 0,0 3200x1080"),
                                     QStringLiteral("availableVirtualGeometry 0,0 3200x1080"),
                                 }));
    }

    // Last: it leaves the screens in a different order.
    void indexFollowsTheLiveListWithoutASignal()
    {
        QQuickWindow window;
        window.setScreen(offscreen::screenNamed(QStringLiteral("Right")));
        DetailedScreenInfo info(window.contentItem());
        QCOMPARE(info.index(), 1);
        // Created after the item has its screen, so it counts only signals caused by the removal
        // below.
        QSignalSpy indexChanged(&info, &DetailedScreenInfo::indexChanged);

        QVERIFY(offscreen::applyConfiguration(
            offscreen::withoutScreen(offscreen::configurationFile(), QStringLiteral("Left"))));
        // The removal arrives through the event loop; before that the index would still be 1.
        QTRY_COMPARE(QGuiApplication::screens().size(), 1);
        QCOMPARE(info.wrappedScreen(), offscreen::screenNamed(QStringLiteral("Right")));
        // With "Left" gone, "Right" moves from place 1 to place 0. The item kept its screen, so
        // the new index shows only to code that reads it again, and a binding that waits for
        // indexChanged is not told.
        QCOMPARE(info.index(), 0);
        QCOMPARE(indexChanged.count(), 0);
    }
};

ORLAMO_TEST_MAIN(TestDetailedScreenInfo)
#include "tst_DetailedScreenInfo.moc"
