// Real drags of window miniatures on an X server of the test's own: the pointer is moved with
// XTest, so the platform's drag and drop carries the player id from the miniature to the drop
// areas, as when the user drags with the mouse.
#include "../../ui/XvfbServer.h"
#include "data/state/OrlamoState.h"
#include "data/state/PlayerState.h"
#include "data/state/PlayerWindowState.h"
#include "data/state/PlayersListState.h"
#include "support/TestHarness.h"

#include <QGuiApplication>
#include <QPointF>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqml.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <memory>
#include <vector>

namespace
{

using orlamo::state::OrlamoState;
using orlamo::state::PlayerState;

constexpr int Timeout = 60000;

const QByteArray Scene = R"(
import QtQuick
import Orlamo.Main

Window {
    width: 1000
    height: 620
    visible: true
    ArrangerWindow {
        objectName: "arranger"
    }
}
)";

// Pointer steps played by a timer, so they go on while the platform drag runs its own event loop.
class PointerScript : public QObject
{
public:
    struct Step
    {
        enum Kind
        {
            Move,
            Press,
            Release,
            Rest
        } kind;
        QPoint position;
    };

    explicit PointerScript(std::vector<Step> steps)
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_steps(std::move(steps))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        connect(&m_timer, &QTimer::timeout, this, &PointerScript::next);
        m_timer.start(40);
    }

    ~PointerScript() override
    {
        xcb_disconnect(m_connection);
    }

    bool finished() const
    {
        return m_next >= m_steps.size();
    }

private:
    void next()
    {
        if (finished()) {
            m_timer.stop();
            return;
        }
        const Step& step = m_steps[m_next++];
        switch (step.kind) {
        case Step::Move:
            xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                                static_cast<int16_t>(step.position.x()), static_cast<int16_t>(step.position.y()), 0);
            break;
        case Step::Press:
            xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            break;
        case Step::Release:
            xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            break;
        case Step::Rest:
            break;
        }
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QTimer m_timer;
};

// Press at from, move to to in small steps, rest there, and release. The rests give the drag
// time to start and the drop areas time to see the last position, as a hand would.
std::vector<PointerScript::Step> dragPath(QPoint from, QPoint to)
{
    using Step = PointerScript::Step;
    std::vector<Step> steps{{Step::Move, from}, {Step::Rest, from}, {Step::Press, from}, {Step::Rest, from}};
    constexpr int Parts = 12;
    for (int i = 1; i <= Parts; ++i) {
        steps.push_back({Step::Move, from + (to - from) * i / Parts});
    }
    // The platform drag passes on one position at a time and skips those that come while the
    // last one is being answered, so the hand settles with a few small moves, as a hand does.
    for (const QPoint settle : {QPoint(1, 0), QPoint(0, 1), QPoint(0, 0)}) {
        steps.push_back({Step::Rest, to});
        steps.push_back({Step::Rest, to});
        steps.push_back({Step::Move, to + settle});
    }
    for (int i = 0; i < 4; ++i) {
        steps.push_back({Step::Rest, to});
    }
    steps.push_back({Step::Release, to});
    return steps;
}

QQuickItem* findItem(QQuickItem* item, const QString& objectName)
{
    if (item->objectName() == objectName) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

class TestArrangerDragX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            QSKIP("needs an X server (Xvfb)");
        }
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->loadData(Scene);
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_state = m_engine->singletonInstance<OrlamoState*>(
            qmlTypeId("Orlamo.Main", 254, 0, "OrlamoState"));
        QVERIFY(m_state != nullptr);
    }

    void init()
    {
        m_player = m_state->players()->getPlayerById(m_state->players()->addPlayer());
        m_player->window()->setGeometry({0.25, 0.25, 0.5, 0.5});
        m_player->window()->setDisplayIndex(0);
        QObject* arranger = m_window->findChild<QObject*>(QStringLiteral("arranger"));
        QVERIFY(QMetaObject::invokeMethod(arranger, "open"));
        QTRY_VERIFY_WITH_TIMEOUT(arranger->property("opened").toBool(), Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(box() != nullptr && box()->isVisible() && box()->width() > 0, Timeout);
        // The dialog centres itself again once its header and footer have their heights: aim
        // only when the box has come to rest.
        for (int i = 0; i < 100; ++i) {
            const QPointF before = box()->mapToGlobal(QPointF(0, 0));
            QTest::qWait(100);
            if (box()->mapToGlobal(QPointF(0, 0)) == before) {
                break;
            }
        }
    }

    void cleanup()
    {
        QObject* arranger = m_window->findChild<QObject*>(QStringLiteral("arranger"));
        QMetaObject::invokeMethod(arranger, "close");
        m_state->players()->clearAll();
        QTest::qWait(100);
    }

    void cleanupTestCase()
    {
        m_engine.reset();
    }

    // Where the pointer is let go, in fractions of the display box, and what the window gets.
    void drag_data()
    {
        QTest::addColumn<QPointF>("grab");
        QTest::addColumn<QPointF>("release");
        QTest::addColumn<QRectF>("expected");
        // Grabbed at the miniature's centre; snap targets take the drop whatever the hot spot.
        QTest::newRow("left half") << QPointF(0.5, 0.5) << QPointF(3.0 / 64, 0.5) << QRectF(0, 0, 0.5, 1);
        // From the centre the pointer crosses the quarter's target first; the ninth above it wins.
        QTest::newRow("upper left ninth") << QPointF(0.5, 0.5) << QPointF(0.2, 0.2) << QRectF(0, 0, 1.0 / 3, 1.0 / 3);
        QTest::newRow("centre tile") << QPointF(0.5, 0.5) << QPointF(0.4, 0.4) << QRectF(0.25, 0.25, 0.5, 0.5);
        // A free drop puts the corner where the picture was let go: moved by the pointer's way.
        QTest::newRow("free") << QPointF(0.3, 0.3) << QPointF(0.1, 0.95) << QRectF(0.05, 0.9, 0.5, 0.5);
        QTest::newRow("free, reaching past the right side")
            << QPointF(0.3, 0.3) << QPointF(0.9, 0.95) << QRectF(0.85, 0.9, 0.5, 0.5);
        // Picked up at its right side and let go at the box's left edge: pulled onto the display.
        QTest::newRow("free before the left side")
            << QPointF(0.7, 0.3) << QPointF(0.02, 0.2) << QRectF(0, 0.15, 0.5, 0.5);
    }

    void drag()
    {
        QFETCH(QPointF, grab);
        QFETCH(QPointF, release);
        QFETCH(QRectF, expected);
        PointerScript script(dragPath(boxPoint(grab), boxPoint(release)));
        QTRY_VERIFY_WITH_TIMEOUT(script.finished(), Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(!dragActive(), Timeout);
        const QRectF geometry = m_player->window()->geometry();
        // The pointer lands on whole desktop pixels, at the grab and at the release.
        const double pixelX = 2.5 / box()->width();
        const double pixelY = 2.5 / box()->height();
        QVERIFY2(qAbs(geometry.x() - expected.x()) < pixelX && qAbs(geometry.y() - expected.y()) < pixelY
                     && qAbs(geometry.width() - expected.width()) < 1e-9
                     && qAbs(geometry.height() - expected.height()) < 1e-9,
                 qPrintable(QStringLiteral("got (%1, %2, %3, %4)")
                                .arg(geometry.x())
                                .arg(geometry.y())
                                .arg(geometry.width())
                                .arg(geometry.height())));
        QCOMPARE(m_player->window()->displayIndex(), 0);
    }

    // Let go where it was picked up, the window stays where it was.
    void dropWhereTheDragBegan()
    {
        const QPoint start = boxPoint({0.4, 0.3});
        using Step = PointerScript::Step;
        PointerScript script({{Step::Move, start},
                              {Step::Move, start},
                              {Step::Press, start},
                              {Step::Move, start + QPoint(30, 20)},
                              {Step::Move, start + QPoint(60, 40)},
                              {Step::Move, start + QPoint(30, 20)},
                              {Step::Move, start},
                              {Step::Move, start},
                              {Step::Release, start}});
        QTRY_VERIFY_WITH_TIMEOUT(script.finished(), Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(!dragActive(), Timeout);
        QTest::qWait(200);
        const QRectF geometry = m_player->window()->geometry();
        QVERIFY2(qAbs(geometry.x() - 0.25) < 1.5 / box()->width() && qAbs(geometry.y() - 0.25) < 1.5 / box()->height(),
                 qPrintable(QStringLiteral("moved to (%1, %2)").arg(geometry.x()).arg(geometry.y())));
    }

private:
    QQuickItem* box() const
    {
        return findItem(m_window->contentItem(), QStringLiteral("screenBox"));
    }

    bool dragActive() const
    {
        QObject* arranger = m_window->findChild<QObject*>(QStringLiteral("arranger"));
        return arranger->property("dragActive").toBool();
    }

    // A point of the display box, in fractions of it, on the desktop.
    QPoint boxPoint(QPointF fraction) const
    {
        QQuickItem* displayBox = box();
        return displayBox->mapToGlobal({fraction.x() * displayBox->width(), fraction.y() * displayBox->height()})
            .toPoint();
    }

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    OrlamoState* m_state = nullptr;
    QPointer<PlayerState> m_player;
};

int main(int argc, char** argv)
{
    // A server of our own, so that the test's pointer never moves on a real desktop.
    XvfbServer server;
    server.startForThisProcess();
    return orlamo::test::runTests(argc, argv, [] { return std::make_unique<TestArrangerDragX11>(); });
}

#include "tst_ArrangerDragX11.moc"
