/*
 * Exercises PlayerWindowState: placement, opacity, aspect ratio, reposition mode, the identify
 * flag with its countdown, and the exchange with a PlayerWindow session record. A typical test
 * builds a state, brings it to a starting point, lets a SignalRecorder watch it, acts, and then
 * compares both the values and the recorded signals. The recorder has to be attached after the
 * setup, since signals sent earlier would otherwise appear in the list. Table-driven tests take
 * their rows from the function of the same name ending in _data. The tests share no objects, so
 * none depends on another having run.
 */
#include "data/session/PlayerWindow.h"
#include "data/session/ValueTooHighException.h"
#include "data/session/ValueTooLowException.h"
#include "data/state/PlayerWindowState.h"
#include "support/TestHarness.h"
#include "ui/constants/OrlamoEnum.h"
#include "SignalRecorder.h"

#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

using orlamo::session::AspectRatioMode;
using orlamo::session::PlayerWindow;
using orlamo::state::PlayerWindowState;
using orlamo::test::SignalRecorder;
using orlamo::ui::OrlamoEnum;
using namespace std::chrono_literals;

// Lets the optional travel in a QVariant, which addColumn() and QFETCH need. The macro has to
// stand outside any namespace and before the first use of the type in a table.
Q_DECLARE_METATYPE(std::optional<AspectRatioMode>)

namespace
{

// Reaches the countdown timer through the QObject tree, by type. This works while the state has
// one QTimer as its direct child; with a second one the result could be the wrong timer.
QTimer* identifyTimerOf(const PlayerWindowState& state)
{
    return state.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
}

// Prints each number with the six significant digits that QString::arg() uses for doubles, so
// rounding in the last bits of a computed width or height does not fail a comparison. The price is
// that 0.25 and 0.25 + 1e-9 look the same here.
QString describe(const QRectF& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestPlayerWindowState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the values other tests build on: the start rectangle in the tables, the "no change"
    // calls in plainSetters() and the expectations of loadSession_data() repeat them, so a changed
    // default has to be changed there too.
    void newStateDefaults()
    {
        PlayerWindowState state;
        QCOMPARE(state.geometry(), QRectF(0.25, 0.25, 0.5, 0.5));
        // -1 is also the lowest index that saveSession() accepts; see the "display" row of
        // saveFailures_data().
        QCOMPARE(state.displayIndex(), qsizetype(-1));
        QCOMPARE(state.z(), 0);
        QCOMPARE(state.opacity(), 0.5);
        QCOMPARE(state.aspectRatioMode(), Qt::KeepAspectRatio);
        QCOMPARE(state.repositionMode(), false);
        QCOMPARE(state.identifyWindow(), false);
        QCOMPARE(state.windowHandle(), nullptr);
        QTimer* timer = identifyTimerOf(state);
        // The timer exists from construction on, not from the first countdown, so
        // identifyTimerOf() can be used on a fresh state.
        QVERIFY(timer != nullptr);
        QVERIFY(timer->isSingleShot());
        QVERIFY(!timer->isActive());
    }

    // Each row starts from "before", calls the setter named in "setter", and lists the signals in
    // the order they must arrive. An empty list means the call counts as no change.
    void geometrySetters_data()
    {
        QTest::addColumn<QRectF>("before");
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QRectF>("argument"); // only x is used by the one-value setters
        QTest::addColumn<QRectF>("after");
        QTest::addColumn<QStringList>("expected");

        const QRectF start(0.25, 0.25, 0.5, 0.5);
        // Setting x keeps the right edge in place. The edge lies at 0.25 + 0.5 = 0.75, so x = 0.5
        // leaves a width of 0.25, and both xChanged and widthChanged follow.
        QTest::newRow("x moves the left edge")
            << start << "x" << QRectF(0.5, 0, 0, 0) << QRectF(0.5, 0.25, 0.25, 0.5)
            << QStringList{"geometryChanged", "xChanged(0.5)", "widthChanged(0.25)"};
        // The right edge still stays at 0.75, so the width becomes 0.75 - 1.0 = -0.25. The setter
        // accepts this; the range is checked on saving, as saveFailures_data() shows with the same
        // value.
        QTest::newRow("x past the right edge")
            << start << "x" << QRectF(1.0, 0, 0, 0) << QRectF(1.0, 0.25, -0.25, 0.5)
            << QStringList{"geometryChanged", "xChanged(1)", "widthChanged(-0.25)"};
        QTest::newRow("x unchanged") << start << "x" << QRectF(0.25, 0, 0, 0) << start << QStringList{};
        // The difference is 4e-14 of the value, small enough to count as equal, so no signal is
        // sent.
        QTest::newRow("x within fuzz") << start << "x" << QRectF(0.25 + 1e-14, 0, 0, 0) << start << QStringList{};
        // The same rule for the vertical direction: the bottom edge stays at 0.75, which leaves a
        // height of 0.25.
        QTest::newRow("y moves the top edge")
            << start << "y" << QRectF(0.5, 0, 0, 0) << QRectF(0.25, 0.5, 0.5, 0.25)
            << QStringList{"geometryChanged", "yChanged(0.5)", "heightChanged(0.25)"};
        QTest::newRow("y unchanged") << start << "y" << QRectF(0.25, 0, 0, 0) << start << QStringList{};
        // Width and height move the far edge and leave x and y alone, so a single value signal
        // follows geometryChanged.
        QTest::newRow("width") << start << "width" << QRectF(0.75, 0, 0, 0) << QRectF(0.25, 0.25, 0.75, 0.5)
                               << QStringList{"geometryChanged", "widthChanged(0.75)"};
        QTest::newRow("width unchanged") << start << "width" << QRectF(0.5, 0, 0, 0) << start << QStringList{};
        QTest::newRow("height") << start << "height" << QRectF(0.1, 0, 0, 0) << QRectF(0.25, 0.25, 0.5, 0.1)
                                << QStringList{"geometryChanged", "heightChanged(0.1)"};
        // setGeometry() announces the parts that differ, here y alone, after the signal for the
        // whole rectangle.
        QTest::newRow("only y") << start << "geometry" << QRectF(0.25, 0.3, 0.5, 0.5)
                                << QRectF(0.25, 0.3, 0.5, 0.5) << QStringList{"geometryChanged", "yChanged(0.3)"};
        // Height comes before width in the order of signals, unlike in the rectangle's own
        // arguments.
        QTest::newRow("all, fixed order")
            << start << "geometry" << QRectF(0.1, 0.2, 0.3, 0.4) << QRectF(0.1, 0.2, 0.3, 0.4)
            << QStringList{"geometryChanged", "xChanged(0.1)", "yChanged(0.2)", "heightChanged(0.4)",
                           "widthChanged(0.3)"};
        QTest::newRow("relative fuzz") << start << "geometry" << QRectF(0.25 + 1e-14, 0.25, 0.5, 0.5) << start
                                       << QStringList{};
        // A tolerance relative to the values is of no use at zero, because 1e-13 differs from 0 by
        // its full size. This row needs an absolute tolerance as well.
        QTest::newRow("absolute fuzz next to zero")
            << QRectF(0, 0.25, 0.5, 0.5) << "geometry" << QRectF(1e-13, 0.25, 0.5, 0.5) << QRectF(0, 0.25, 0.5, 0.5)
            << QStringList{};
        // 1e-9 is 4e-9 of the value and counts as a change. The signal's text still reads 0.25
        // because of rounding, so the presence of the signals is the real evidence here.
        QTest::newRow("just past the fuzz")
            << start << "geometry" << QRectF(0.25 + 1e-9, 0.25, 0.5, 0.5) << QRectF(0.25 + 1e-9, 0.25, 0.5, 0.5)
            << QStringList{"geometryChanged", "xChanged(0.25)"};
    }

    void geometrySetters()
    {
        QFETCH(QRectF, before);
        QFETCH(QString, setter);
        QFETCH(QRectF, argument);
        QFETCH(QRectF, after);
        QFETCH(QStringList, expected);

        PlayerWindowState state;
        // Done before the recorder watches, so the signals of this first move are not recorded.
        state.setGeometry(before);
        QCOMPARE(state.geometry(), before);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("window"));

        if (setter == QLatin1String("geometry")) {
            state.setGeometry(argument);
        } else {
            // The one-value setters go through the property system, as the QML writes them.
            QVERIFY(state.setProperty(setter.toLatin1().constData(), argument.x()));
        }
        // Compared as text because the moved edges are computed by subtraction; see describe().
        QCOMPARE(describe(state.geometry()), describe(after));
        QCOMPARE(state.x(), state.geometry().x());
        QCOMPARE(state.width(), state.geometry().width());

        QStringList seen;
        // Brings the events to the form used in the table. geometryChanged is reduced to its name,
        // since its rectangle is checked below. For the others the text after the first dot is
        // kept, so "window.xChanged(0.5)" becomes "xChanged(0.5)" with its decimal point intact.
        for (const SignalRecorder::Event& event : recorder.events()) {
            seen << (event.signal == "geometryChanged" ? QString::fromLatin1(event.signal)
                                                       : event.text.section(QLatin1Char('.'), 1));
        }
        QCOMPARE(seen, expected);
        // Every row that expects signals expects geometryChanged first, so the first event must
        // carry the complete new rectangle, not an intermediate one.
        if (!recorder.isEmpty()) {
            QCOMPARE(recorder.events().first().arguments.first().toRectF(), state.geometry());
        }
    }

    // NaN is unequal to everything, itself included, so a comparison with the held value can never
    // report "unchanged". Setting it twice therefore announces it twice, for the geometry as for
    // the opacity.
    void nanAlwaysCounts()
    {
        PlayerWindowState state;
        SignalRecorder recorder;
        // Limited to three signals because a new x also moves the width, which would only lengthen
        // the list.
        recorder.watch(&state, QStringLiteral("window"), {"geometryChanged", "xChanged", "opacityChanged"});
        const double nan = std::numeric_limits<double>::quiet_NaN();

        state.setX(nan);
        state.setX(nan);
        state.setOpacity(nan);
        state.setOpacity(nan);
        QCOMPARE(recorder.names(), (QStringList{"window.geometryChanged", "window.xChanged", "window.geometryChanged",
                                                "window.xChanged", "window.opacityChanged",
                                                "window.opacityChanged"}));
    }

    void plainSetters()
    {
        PlayerWindowState state;
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("window"));

        // These are the defaults of a new state, so each of the six calls must be silent.
        state.setDisplayIndex(-1);
        state.setZ(0);
        state.setOpacity(0.5);
        state.setAspectRatioMode(Qt::KeepAspectRatio);
        state.setRepositionMode(false);
        state.setIdentifyWindow(false);
        QVERIFY(recorder.isEmpty());

        state.setDisplayIndex(2);
        state.setZ(7);
        state.setOpacity(1.5); // never clamped
        state.setAspectRatioMode(Qt::IgnoreAspectRatio);
        QCOMPARE(recorder.texts(),
                 (QStringList{"window.displayIndexChanged(2)", "window.zChanged(7)", "window.opacityChanged(1.5)",
                              "window.aspectRatioModeChanged(Qt::IgnoreAspectRatio)"}));
        // The value above 1 is stored as given. It is refused later, when saveSession() writes it
        // to a record.
        QCOMPARE(state.opacity(), 1.5);
    }

    void windowHandle()
    {
        PlayerWindowState state;
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("window"), {"windowHandleChanged"});

        state.setWindowHandle(nullptr);
        QVERIFY(recorder.isEmpty());

        // Allocated on the heap so that it can be destroyed while the state is still alive.
        auto* window = new QQuickWindow;
        state.setWindowHandle(window);
        // The same pointer again is no change, hence one signal for two calls.
        state.setWindowHandle(window);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(state.windowHandle(), window);

        // Not owned: the state outlives the window and then reports none.
        delete window;
        QCOMPARE(state.windowHandle(), nullptr);
        // The handle already reads as null after the deletion, so this is no change either, and
        // the deletion itself was not announced: the count is still the 1 from above.
        state.setWindowHandle(nullptr);
        QCOMPARE(recorder.count(), 1);
    }

    // Both directions must work while the window handle is null, with nothing sent besides the
    // flag's own signal.
    void repositionModeWithoutWindow()
    {
        PlayerWindowState state;
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("window"));
        state.setRepositionMode(true);
        state.setRepositionMode(false);
        QCOMPARE(recorder.texts(),
                 (QStringList{"window.repositionModeChanged(true)", "window.repositionModeChanged(false)"}));
    }

    // Entering reposition mode has to bring the player's window to the front as the active one;
    // leaving it must not take the focus from whatever window has it by then.
    void repositionModeActivatesWindow()
    {
        QQuickWindow window;
        // A second window takes the focus first. Without it the player's window might be active
        // from the start, and the check after setRepositionMode(true) would prove nothing.
        QQuickWindow other;
        window.show();
        other.show();
        other.requestActivate();
        // Activation is granted by the window system and arrives through the event loop, so the
        // test has to poll instead of checking at once.
        QTRY_VERIFY(other.isActive());

        PlayerWindowState state;
        state.setWindowHandle(&window);
        state.setRepositionMode(true);
        QTRY_VERIFY(window.isActive());

        // Leaving adjustment mode does not touch the window.
        other.requestActivate();
        QTRY_VERIFY(other.isActive());
        state.setRepositionMode(false);
        // Gives a mistaken activation request time to take effect. Checked immediately, the other
        // window would still be active in either case.
        QTest::qWait(20);
        QVERIFY(other.isActive());
    }

    // The column "seconds" has 64 bits to hold the extremes of the chrono overload; rows for the
    // int overload stay within the range of int.
    void identifyWindowFor_data()
    {
        QTest::addColumn<bool>("identifying");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("chronoOverload");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("interval"); // -1: the timer does not run

        const QStringList shown{"window.identifyWindowChanged(true)"};
        // QTimer keeps its interval in milliseconds as an int, so 2147483647 is the longest
        // countdown.
        const int longest = std::numeric_limits<int>::max();
        QTest::newRow("zero") << false << qint64(0) << false << QStringList{} << -1;
        QTest::newRow("negative") << false << qint64(-3) << false << QStringList{} << -1;
        QTest::newRow("five") << false << qint64(5) << false << shown << 5000;
        // The flag is already set, so nothing is announced, yet the countdown starts.
        QTest::newRow("five while shown") << true << qint64(5) << false << QStringList{} << 5000;
        // 2147483 seconds are 2147483000 ms, which still fits below 2147483647. One second more
        // gives 2147484000, which does not, and the next row expects the limit.
        QTest::newRow("largest exact") << false << qint64(2147483) << false << shown << 2147483000;
        // Counts whose milliseconds do not fit the timer are clamped, never wrapped.
        QTest::newRow("first clamped") << false << qint64(2147484) << false << shown << longest;
        QTest::newRow("int max") << false << qint64(std::numeric_limits<int>::max()) << false << shown << longest;
        QTest::newRow("int min") << false << qint64(std::numeric_limits<int>::min()) << false << QStringList{} << -1;
        QTest::newRow("chrono five") << false << qint64(5) << true << shown << 5000;
        // Multiplying this count by 1000 would overflow even 64 bits, so the limit must be applied
        // before the conversion to milliseconds. The row below covers the negative end.
        QTest::newRow("chrono max") << false << std::numeric_limits<qint64>::max() << true << shown << longest;
        QTest::newRow("chrono min") << false << std::numeric_limits<qint64>::min() << true << QStringList{} << -1;
    }

    void identifyWindowFor()
    {
        QFETCH(bool, identifying);
        QFETCH(qint64, seconds);
        QFETCH(bool, chronoOverload);
        QFETCH(QStringList, expected);
        QFETCH(int, interval);

        PlayerWindowState state;
        // Raises the flag before recording starts, so the list holds just what identifyWindowFor()
        // sends.
        state.setIdentifyWindow(identifying);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("window"));

        if (chronoOverload) {
            state.identifyWindowFor(std::chrono::seconds(seconds));
        } else {
            // No value is lost in the cast, as the rows that take this branch were written with
            // int values.
            state.identifyWindowFor(static_cast<int>(seconds));
        }
        QCOMPARE(recorder.texts(), expected);
        QTimer* timer = identifyTimerOf(state);
        QCOMPARE(timer->isActive(), interval >= 0);
        if (interval >= 0) {
            QCOMPARE(timer->interval(), interval);
            QVERIFY(state.identifyWindow());
        } else {
            // A count of zero or less must leave the flag as it was, not only the timer.
            QCOMPARE(state.identifyWindow(), identifying);
        }
    }

    // A second call during a countdown starts it afresh instead of letting the first one run out.
    // The test compares the remaining time before and after.
    void identifyCountdownRestarts()
    {
        PlayerWindowState state;
        state.identifyWindowFor(1);
        QTimer* timer = identifyTimerOf(state);
        QTest::qWait(300);
        const int left = timer->remainingTime();
        // After 300 ms of a one-second countdown about 700 ms remain. The bound makes sure that
        // time has visibly passed, so that the comparison after the restart can tell the two
        // apart.
        QVERIFY(left < 900);
        state.identifyWindowFor(1);
        QVERIFY(timer->remainingTime() > left);

        // Passing the value already held leaves the countdown running.
        state.setIdentifyWindow(true);
        QVERIFY(timer->isActive());
        // Here the real timer has to fire. Three seconds leave ample room for a one-second
        // countdown on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(state.identifyWindow(), false, 3000);
    }

    // Lowering the flag by hand ends the countdown as well; otherwise the old timer could later
    // lower a flag that was raised again in the meantime.
    void identifySetterStopsCountdown()
    {
        PlayerWindowState state;
        state.identifyWindowFor(5);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("window"));

        state.setIdentifyWindow(false);
        QVERIFY(!identifyTimerOf(state)->isActive());
        QCOMPARE(recorder.texts(), (QStringList{"window.identifyWindowChanged(false)"}));

        // Set by hand it stays: a stray timeout changes nothing.
        recorder.clear();
        state.setIdentifyWindow(true);
        // Called directly in place of the timer firing, so the test does not have to wait.
        state.onIdentifyWindowTimeout();
        QCOMPARE(state.identifyWindow(), false);
        // The flag is already down, so this second call sends nothing. The list below therefore
        // holds one "true" and one "false".
        state.onIdentifyWindowTimeout();
        QCOMPARE(recorder.texts(),
                 (QStringList{"window.identifyWindowChanged(true)", "window.identifyWindowChanged(false)"}));
    }

    // A request also identifies the window. The flag's signal comes before the request, and it is
    // missing when the flag was already set.
    void requestArrangeWindow_data()
    {
        QTest::addColumn<bool>("identifying");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("not identifying")
            << false
            << QStringList{"window.identifyWindowChanged(true)",
                           "window.arrangeWindowRequested(orlamo::ui::OrlamoEnum::ArrangeWindowMode::Center)"};
        QTest::newRow("identifying")
            << true << QStringList{"window.arrangeWindowRequested(orlamo::ui::OrlamoEnum::ArrangeWindowMode::Center)"};
    }

    void requestArrangeWindow()
    {
        QFETCH(bool, identifying);
        QFETCH(QStringList, expected);

        PlayerWindowState state;
        state.setIdentifyWindow(identifying);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("window"));

        state.requestArrangeWindow(OrlamoEnum::ArrangeWindowMode::Center);
        // Compares names only, by cutting each expected text at the bracket:
        // "window.identifyWindowChanged(true)" becomes "window.identifyWindowChanged". The mode is
        // checked below as an enum value, independent of how it is printed.
        QCOMPARE(recorder.names(), [&] {
            QStringList names;
            for (const QString& text : expected) {
                names << text.section(QLatin1Char('('), 0, 0);
            }
            return names;
        }());
        // The request is the last event in both rows, so last() finds it whether or not the flag
        // was announced.
        QCOMPARE(recorder.events().last().arguments.first().value<OrlamoEnum::ArrangeWindowMode>(),
                 OrlamoEnum::ArrangeWindowMode::Center);
        QTimer* timer = identifyTimerOf(state);
        QVERIFY(timer->isActive());
        // Five seconds, and the countdown runs even if the flag had been set by hand before.
        QCOMPARE(timer->interval(), 5000);
        // The state computes no tile itself.
        QCOMPARE(state.geometry(), QRectF(0.25, 0.25, 0.5, 0.5));
    }

    // The first four columns fill the record, with an empty optional for a member that is absent.
    // The rest describe the state afterwards.
    void loadSession_data()
    {
        QTest::addColumn<std::optional<double>>("x");
        QTest::addColumn<std::optional<double>>("opacity");
        QTest::addColumn<std::optional<qint64>>("displayIndex");
        QTest::addColumn<std::optional<AspectRatioMode>>("aspect");
        QTest::addColumn<QRectF>("geometry");
        QTest::addColumn<double>("expectedOpacity");
        QTest::addColumn<qsizetype>("expectedDisplay");
        QTest::addColumn<Qt::AspectRatioMode>("expectedAspect");
        QTest::addColumn<QStringList>("expected");

        const std::optional<double> noDouble;
        const std::optional<qint64> noIndex;
        const std::optional<AspectRatioMode> noAspect;
        const QRectF start(0.25, 0.25, 0.5, 0.5);
        // A loaded window without an opacity is fainter than a new one.
        QTest::newRow("all unset") << noDouble << noDouble << noIndex << noAspect << start << 0.25 << qsizetype(-1)
                                   << Qt::KeepAspectRatio << QStringList{"window.opacityChanged(0.25)"};
        // Loading x does not move an edge as setX() does: the width stays 0.5 although x goes from
        // 0.25 to 0.1. The list also fixes the order of signals: geometry, display, opacity,
        // aspect ratio.
        QTest::newRow("all set, in order")
            << std::optional<double>(0.1) << std::optional<double>(0.9) << std::optional<qint64>(2)
            << std::optional<AspectRatioMode>(AspectRatioMode::Crop) << QRectF(0.1, 0.25, 0.5, 0.5) << 0.9
            << qsizetype(2) << Qt::KeepAspectRatioByExpanding
            << QStringList{"window.geometryChanged", "window.xChanged(0.1)", "window.displayIndexChanged(2)",
                           "window.opacityChanged(0.9)",
                           "window.aspectRatioModeChanged(Qt::KeepAspectRatioByExpanding)"};
        // An opacity of 0.5 equals that of a new state, which keeps the opacity signal out of this
        // list and the next.
        QTest::newRow("stretch") << noDouble << std::optional<double>(0.5) << noIndex
                                 << std::optional<AspectRatioMode>(AspectRatioMode::Stretch) << start << 0.5
                                 << qsizetype(-1) << Qt::IgnoreAspectRatio
                                 << QStringList{"window.aspectRatioModeChanged(Qt::IgnoreAspectRatio)"};
        // Scale corresponds to Qt::KeepAspectRatio, the value a new state already holds, so
        // nothing at all is announced.
        QTest::newRow("scale") << noDouble << std::optional<double>(0.5) << noIndex
                               << std::optional<AspectRatioMode>(AspectRatioMode::Scale) << start << 0.5
                               << qsizetype(-1) << Qt::KeepAspectRatio << QStringList{};
    }

    void loadSession()
    {
        QFETCH(std::optional<double>, x);
        QFETCH(std::optional<double>, opacity);
        QFETCH(std::optional<qint64>, displayIndex);
        QFETCH(std::optional<AspectRatioMode>, aspect);
        QFETCH(QRectF, geometry);
        QFETCH(double, expectedOpacity);
        QFETCH(qsizetype, expectedDisplay);
        QFETCH(Qt::AspectRatioMode, expectedAspect);
        QFETCH(QStringList, expected);

        // y, width and height are left unset, so each row also covers a record that gives just
        // part of the rectangle.
        PlayerWindow record;
        record.x(x);
        record.opacity(opacity);
        record.displayIndex(displayIndex);
        record.aspectRatioMode(aspect);

        PlayerWindowState state;
        // The z level and the running identification are set up first to show that loading leaves
        // both alone.
        state.setZ(3);
        state.identifyWindowFor(5);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("window"));
        state.loadSession(record);

        QCOMPARE(state.geometry(), geometry);
        QCOMPARE(state.opacity(), expectedOpacity);
        QCOMPARE(state.displayIndex(), expectedDisplay);
        QCOMPARE(state.aspectRatioMode(), expectedAspect);
        QStringList seen;
        for (const SignalRecorder::Event& event : recorder.events()) {
            seen << (event.signal == "geometryChanged" ? QStringLiteral("window.geometryChanged") : event.text);
        }
        QCOMPARE(seen, expected);
        // Not part of the record.
        QCOMPARE(state.z(), 3);
        QVERIFY(state.identifyWindow());
    }

    // An aspect ratio value without a counterpart is ignored. The state is first moved off its
    // default, so that a fallback to the default would be noticed.
    void loadSessionKeepsUnknownAspect()
    {
        PlayerWindow record;
        record.aspectRatioMode(static_cast<AspectRatioMode>(7));
        PlayerWindowState state;
        state.setAspectRatioMode(Qt::IgnoreAspectRatio);
        state.loadSession(record);
        QCOMPARE(state.aspectRatioMode(), Qt::IgnoreAspectRatio);
    }

    void saveAfterLoadRoundTrips()
    {
        PlayerWindow record;
        // The fractions are sums of powers of two and thus exact as doubles, which allows the
        // strict comparison and the literal JSON text below. y = 0 and height = 1 also show that
        // values on the limits can be saved.
        record.x(0.125);
        record.y(0.0);
        record.width(0.875);
        record.height(1.0);
        record.displayIndex(3);
        record.opacity(0.75);
        record.aspectRatioMode(AspectRatioMode::Stretch);

        PlayerWindowState state;
        state.loadSession(record);
        // The z level is not saved, so this change must leave no trace in the record.
        state.setZ(9);
        PlayerWindow saved;
        state.saveSession(&saved);
        QVERIFY(saved == record);

        // nlohmann::json keeps object keys in alphabetical order by default, which makes the text
        // predictable regardless of the order in which members are written.
        const nlohmann::json document = saved;
        QCOMPARE(QString::fromStdString(document.dump()),
                 QStringLiteral(R"({"aspectRatioMode":"Stretch","displayIndex":3,"height":1.0,"opacity":0.75,)"
                                R"("width":0.875,"x":0.125,"y":0.0})"));
    }

    // The mode is an int so that a row can hold a value that Qt::AspectRatioMode does not name.
    void saveAspectModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<std::optional<AspectRatioMode>>("written");

        QTest::newRow("scale") << int(Qt::KeepAspectRatio) << std::optional<AspectRatioMode>(AspectRatioMode::Scale);
        QTest::newRow("crop") << int(Qt::KeepAspectRatioByExpanding)
                              << std::optional<AspectRatioMode>(AspectRatioMode::Crop);
        QTest::newRow("stretch") << int(Qt::IgnoreAspectRatio)
                                 << std::optional<AspectRatioMode>(AspectRatioMode::Stretch);
        // Another value leaves what the record held (3 still lies within the enum's range).
        QTest::newRow("unknown") << 3 << std::optional<AspectRatioMode>(AspectRatioMode::Crop);
    }

    void saveAspectModes()
    {
        QFETCH(int, mode);
        QFETCH(std::optional<AspectRatioMode>, written);

        PlayerWindowState state;
        state.setAspectRatioMode(static_cast<Qt::AspectRatioMode>(mode));
        PlayerWindow record;
        // Filled in beforehand so that the "unknown" row can tell a member left alone from one
        // that was cleared.
        record.aspectRatioMode(AspectRatioMode::Crop);
        state.saveSession(&record);
        QCOMPARE(record.aspectRatioMode(), written);
    }

    // "change" reads property=value and makes a single member invalid. Taken together, the rows
    // show the order of writing: height, then width, then x and y, the display index and last the
    // opacity.
    void saveFailures_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("tooLow");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("written"); // members set in the record before the failure

        // It is the width that fails, not x: the right edge stays at 0.75, so x = 1.0 makes the
        // width -0.25. The height was written before that.
        QTest::newRow("left edge past right") << "x=1.0" << true << "Value too low for width (-0.250000<0.000000)"
                                              << QStringList{"height"};
        // The height is the first member written, so the record stays empty.
        QTest::newRow("height") << "height=1.5" << false << "Value too high for height (1.500000>1.000000)"
                                << QStringList{};
        QTest::newRow("display") << "displayIndex=-2" << true << "Value too low for displayIndex (-2<-1)"
                                 << QStringList{"height", "width", "x", "y"};
        QTest::newRow("opacity") << "opacity=1.5" << false << "Value too high for opacity (1.500000>1.000000)"
                                 << QStringList{"height", "width", "x", "y", "displayIndex"};
    }

    // The exception goes to the caller; what was written before it stays written.
    void saveFailures()
    {
        QFETCH(QString, change);
        QFETCH(bool, tooLow);
        QFETCH(QString, message);
        QFETCH(QStringList, written);

        PlayerWindowState state;
        const QString property = change.section(QLatin1Char('='), 0, 0);
        const double value = change.section(QLatin1Char('='), 1).toDouble();
        // The value is passed as a double for every property, and the property system converts it,
        // for instance to the integer that displayIndex takes. A wrong name or an impossible
        // conversion returns false and fails here.
        QVERIFY(state.setProperty(property.toLatin1().constData(), value));

        PlayerWindow record;
        QString caught;
        bool caughtTooLow = false;
        // If nothing is thrown, "caught" stays empty and the comparison with the message fails.
        try {
            state.saveSession(&record);
        } catch (const orlamo::session::ValueTooLowException& error) {
            caught = QString::fromUtf8(error.what());
            caughtTooLow = true;
        } catch (const orlamo::session::ValueTooHighException& error) {
            caught = QString::fromUtf8(error.what());
        }
        QCOMPARE(caught, message);
        QCOMPARE(caughtTooLow, tooLow);

        // Collects the members in the same order as the table's column. The tests ask whether an
        // optional holds a value, so a stored 0.0 would count as set.
        QStringList set;
        if (record.height()) {
            set << QStringLiteral("height");
        }
        if (record.width()) {
            set << QStringLiteral("width");
        }
        if (record.x()) {
            set << QStringLiteral("x");
        }
        if (record.y()) {
            set << QStringLiteral("y");
        }
        if (record.displayIndex()) {
            set << QStringLiteral("displayIndex");
        }
        if (record.opacity()) {
            set << QStringLiteral("opacity");
        }
        if (record.aspectRatioMode()) {
            set << QStringLiteral("aspectRatioMode");
        }
        QCOMPARE(set, written);
    }

    // A clone takes over the geometry, display, z level, opacity and aspect ratio. The window, the
    // reposition mode and the identification belong to the original and start afresh.
    void cloneCopiesPlacementOnly()
    {
        QQuickWindow window;
        // Declared before the original and given as the clone's parent, so it deletes the clone
        // when the test ends.
        QObject newParent;
        PlayerWindowState original;
        original.setGeometry(QRectF(0.1, 0.2, 0.3, 0.4));
        original.setDisplayIndex(1);
        original.setZ(4);
        original.setOpacity(0.8);
        original.setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
        original.setWindowHandle(&window);
        original.setRepositionMode(true);
        original.identifyWindowFor(5);

        const QPointer<PlayerWindowState> clone = original.clone(&newParent);
        QVERIFY(clone);
        QCOMPARE(clone->parent(), &newParent);
        QCOMPARE(clone->geometry(), original.geometry());
        QCOMPARE(clone->displayIndex(), qsizetype(1));
        QCOMPARE(clone->z(), 4);
        QCOMPARE(clone->opacity(), 0.8);
        QCOMPARE(clone->aspectRatioMode(), Qt::KeepAspectRatioByExpanding);
        QCOMPARE(clone->windowHandle(), nullptr);
        QCOMPARE(clone->repositionMode(), false);
        QCOMPARE(clone->identifyWindow(), false);
        // Each state needs its own timer, or stopping one countdown would stop the other's.
        QVERIFY(identifyTimerOf(*clone) != identifyTimerOf(original));
        QVERIFY(!identifyTimerOf(*clone)->isActive());

        PlayerWindowState target;
        SignalRecorder recorder;
        recorder.watch(&target, QStringLiteral("target"));
        // copyToClone() changes the target without sending signals, so anything already bound to
        // the target would not learn of the new values.
        original.copyToClone(&target);
        QVERIFY(recorder.isEmpty());
        QCOMPARE(target.geometry(), original.geometry());
    }
};

// The test class is defined in a .cpp file, so the .moc include below is needed for its
// meta-object; without it the program does not link.
ORLAMO_TEST_MAIN(TestPlayerWindowState)
#include "tst_PlayerWindowState.moc"
