/*
 * Tests the limits that session records put on their numeric members, first through direct
 * CheckConstraint calls and then through the records' own setters. The table-driven slots take
 * their rows from the matching _data slot, and failureOf turns a thrown exception into a kind and
 * a message that rows can state as text. Accessor hides which record and number type a setter
 * belongs to, so one table covers Session, Player, PlayerWindow and PlaylistEntry. The last slots
 * check that copies keep nested records and that the records work with Qt's meta-type system.
 */
#include "data/session/CheckConstraint.h"
#include "data/session/ClassMemberConstraints.h"
#include "data/session/Session.h"
#include "data/session/ValueTooHighException.h"
#include "data/session/ValueTooLowException.h"
#include "support/FailureOf.h"
#include "support/TestHarness.h"

#include <QMetaType>
#include <QTest>
#include <QVariant>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

using orlamo::test::failureOf;
using namespace orlamo::session;

namespace
{

using Int = std::optional<std::int64_t>;
using Real = std::optional<double>;

// An empty optional means that side has no limit, so limits(-1, std::nullopt, std::nullopt,
// std::nullopt) is an integer minimum of -1 and nothing else.
ClassMemberConstraints limits(Int minInt, Int maxInt, Real minDouble, Real maxDouble)
{
    ClassMemberConstraints constraints;
    constraints.minInt = minInt;
    constraints.maxInt = maxInt;
    constraints.minDouble = minDouble;
    constraints.maxDouble = maxDouble;
    return constraints;
}

// Both ends belong to the range: 0.0 and 1.0 pass, 1.5 and -0.5 do not. Only the double pair is
// set, so an integer checked against it meets no limit.
const ClassMemberConstraints fraction = limits(std::nullopt, std::nullopt, 0.0, 1.0);

} // namespace

// Q_DECLARE_METATYPE specialises a Qt template and has to stand at global scope, which is why the
// unnamed namespace closes before it and opens again after.
Q_DECLARE_METATYPE(orlamo::session::ClassMemberConstraints)

namespace
{

// Writes and reads one limited member of a record of its own, through doubles for a uniform table.
struct Accessor
{
    // Takes a double even for integer members; the values used, up to 2147483648.0, convert to
    // std::int64_t exactly. An empty optional unsets the member.
    std::function<void(std::optional<double>)> write;
    std::function<std::optional<double>()> read;
};

// The getter and setter share a name, so the parameter types here pick the overload: the one
// without arguments becomes get, the one taking an optional becomes set. Both must agree on T,
// which is deduced from the member.
template <typename Rec, typename T>
Accessor accessor(const std::optional<T>& (Rec::*get)() const, void (Rec::*set)(const std::optional<T>&))
{
    // Both lambdas hold this pointer by value, so a copy of the Accessor, such as QFETCH makes,
    // still writes and reads the same record, and the record lives as long as any copy.
    auto record = std::make_shared<Rec>();
    return {[=](std::optional<double> value) {
                (record.get()->*set)(value ? std::optional<T>(static_cast<T>(*value)) : std::optional<T>());
            },
            [=]() -> std::optional<double> {
                const std::optional<T>& value = (record.get()->*get)();
                return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
            }};
}

} // namespace

Q_DECLARE_METATYPE(Accessor)

class TestSessionConstraints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The failure column holds the kind failureOf reports, or none when the call returns normally,
    // and then the message is empty.
    void check_data()
    {
        QTest::addColumn<std::function<void()>>("check");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        auto row = [](const char* name, std::function<void()> check, const char* failure, const char* message) {
            QTest::newRow(name) << check << QString::fromLatin1(failure) << QString::fromLatin1(message);
        };
        const auto ints = [](Int min, Int max) { return limits(min, max, std::nullopt, std::nullopt); };

        row("double at bounds passes", [] { CheckConstraint("v", fraction, 0.0); CheckConstraint("v", fraction, 1.0); },
            "none", "");
        row("double above", [] { CheckConstraint("volume", fraction, 1.5); }, "tooHigh",
            "Value too high for volume (1.500000>1.000000)");
        row("double below", [] { CheckConstraint("x", fraction, -0.5); }, "tooLow",
            "Value too low for x (-0.500000<0.000000)");
        // Comparisons with NaN are false, so it counts as neither below the minimum nor above the
        // maximum.
        row("NaN passes both bounds", [] { CheckConstraint("x", fraction, std::nan("")); }, "none", "");
        row("double check ignores integer bounds",
            [=] { CheckConstraint("x", ints(0, 1), 5.0); }, "none", "");
        row("integer check ignores double bounds", [] { CheckConstraint("x", fraction, std::int64_t{5}); }, "none", "");
        row("integer below", [=] { CheckConstraint("displayIndex", ints(-1, std::nullopt), std::int64_t{-2}); },
            "tooLow", "Value too low for displayIndex (-2<-1)");
        // One above the largest 32-bit signed value, so the check has to work in 64 bits; cut to
        // 32 bits it would turn negative and be reported as too low.
        row("integer above", [=] { CheckConstraint("loops", ints(0, 2147483647), std::int64_t{2147483648}); },
            "tooHigh", "Value too high for loops (2147483648>2147483647)");
        // The two limits contradict each other: 3 is below 5 and also above 1, so the reported
        // kind tells which side is tested first.
        row("minimum tested first", [=] { CheckConstraint("x", ints(5, 1), std::int64_t{3}); }, "tooLow",
            "Value too low for x (3<5)");
        row("no limits accept the most negative value",
            [] { CheckConstraint("x", ClassMemberConstraints(), std::numeric_limits<std::int64_t>::min()); }, "none", "");
    }

    void check()
    {
        QFETCH(std::function<void()>, check);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QString actual;
        QCOMPARE(failureOf(check, actual), failure);
        QCOMPARE(actual, message);
    }

    void recordLimits_data()
    {
        QTest::addColumn<ClassMemberConstraints>("actual");
        QTest::addColumn<ClassMemberConstraints>("expected");
        const Session session;
        const Player player;
        const PlayerWindow window;
        const PlaylistEntry entry;
        QTest::newRow("globalOpacity") << session.globalOpacityConstraints() << fraction;
        QTest::newRow("globalVolume") << session.globalVolumeConstraints() << fraction;
        QTest::newRow("volume") << player.volumeConstraints() << fraction;
        QTest::newRow("displayIndex") << window.displayIndexConstraints()
                                      << limits(-1, std::nullopt, std::nullopt, std::nullopt);
        QTest::newRow("height") << window.heightConstraints() << fraction;
        QTest::newRow("opacity") << window.opacityConstraints() << fraction;
        QTest::newRow("width") << window.widthConstraints() << fraction;
        QTest::newRow("x") << window.xConstraints() << fraction;
        QTest::newRow("y") << window.yConstraints() << fraction;
        QTest::newRow("loops") << entry.loopsConstraints() << limits(0, 2147483647, std::nullopt, std::nullopt);
    }

    void recordLimits()
    {
        QFETCH(ClassMemberConstraints, actual);
        QFETCH(ClassMemberConstraints, expected);
        QVERIFY(actual == expected);
    }

    // Each limited accessor rejects an out-of-range value and keeps what it held; unset is never checked.
    void accessorsKeepValueOnViolation_data()
    {
        // Both good and bad are plain doubles; for displayIndex and loops the accessor converts
        // them to the integer type, and the message then shows them without decimals.
        QTest::addColumn<Accessor>("accessor");
        QTest::addColumn<double>("good");
        QTest::addColumn<double>("bad");
        QTest::addColumn<QString>("message");
        auto row = [](const char* name, const Accessor& accessor, double good, double bad, const char* message) {
            QTest::newRow(name) << accessor << good << bad << QString::fromLatin1(message);
        };
        row("globalOpacity", accessor(&Session::globalOpacity, &Session::globalOpacity), 0.5, 1.5,
            "Value too high for globalOpacity (1.500000>1.000000)");
        row("globalVolume", accessor(&Session::globalVolume, &Session::globalVolume), 0.5, -0.25,
            "Value too low for globalVolume (-0.250000<0.000000)");
        row("volume", accessor(&Player::volume, &Player::volume), 1.0, 2.0, "Value too high for volume (2.000000>1.000000)");
        row("displayIndex", accessor(&PlayerWindow::displayIndex, &PlayerWindow::displayIndex), 3, -2,
            "Value too low for displayIndex (-2<-1)");
        row("height", accessor(&PlayerWindow::height, &PlayerWindow::height), 0.0, -1.0,
            "Value too low for height (-1.000000<0.000000)");
        row("opacity", accessor(&PlayerWindow::opacity, &PlayerWindow::opacity), 0.3, 1.1,
            "Value too high for opacity (1.100000>1.000000)");
        row("width", accessor(&PlayerWindow::width, &PlayerWindow::width), 0.3, 7.0,
            "Value too high for width (7.000000>1.000000)");
        row("x", accessor(&PlayerWindow::x, &PlayerWindow::x), 0.3, -0.5, "Value too low for x (-0.500000<0.000000)");
        row("y", accessor(&PlayerWindow::y, &PlayerWindow::y), 0.3, 1.5, "Value too high for y (1.500000>1.000000)");
        row("loops", accessor(&PlaylistEntry::loops, &PlaylistEntry::loops), 5, 2147483648.0,
            "Value too high for loops (2147483648>2147483647)");
    }

    void accessorsKeepValueOnViolation()
    {
        QFETCH(Accessor, accessor);
        QFETCH(double, good);
        QFETCH(double, bad);
        QFETCH(QString, message);

        accessor.write(good);
        QString actual;
        // Only the presence of a failure is tested here; the kind follows from the message, which
        // begins with Value too high or Value too low.
        QVERIFY(failureOf([&] { accessor.write(bad); }, actual) != QStringLiteral("none"));
        QCOMPARE(actual, message);
        // The setter must check before it stores; storing first would leave the bad value here,
        // for example 1.5 in place of 0.5 for globalOpacity.
        QCOMPARE(accessor.read(), std::optional<double>(good));
        accessor.write(std::nullopt);
        QCOMPARE(accessor.read(), std::optional<double>());
    }

    void copyCarriesEverything()
    {
        PlayerWindow window;
        window.x(0.25);
        Player player;
        player.window(window);
        player.name("n");
        Session session;
        session.players({player});
        const Session copy = session; // NOLINT(performance-unnecessary-copy-initialization)
        QVERIFY(copy == session);
        QCOMPARE(copy.players().at(0).window().x(), std::optional<double>(0.25));
        // Limits travel with the copy too: the x range of the nested window is still 0.0 to 1.0.
        QVERIFY(copy.players().at(0).window().xConstraints() == fraction);
    }

    // Pointer types are listed beside the values because they are separate meta-types with names
    // of their own. The names carry the full namespace, as lookups by text such as
    // QMetaType::fromName need the exact string.
    void metaTypes_data()
    {
        QTest::addColumn<QMetaType>("type");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("Session") << QMetaType::fromType<Session>() << QByteArray("orlamo::session::Session");
        QTest::newRow("Session*") << QMetaType::fromType<Session*>() << QByteArray("orlamo::session::Session*");
        QTest::newRow("Player") << QMetaType::fromType<Player>() << QByteArray("orlamo::session::Player");
        QTest::newRow("Player*") << QMetaType::fromType<Player*>() << QByteArray("orlamo::session::Player*");
        QTest::newRow("PlayerWindow") << QMetaType::fromType<PlayerWindow>() << QByteArray("orlamo::session::PlayerWindow");
        QTest::newRow("PlayerWindow*") << QMetaType::fromType<PlayerWindow*>()
                                       << QByteArray("orlamo::session::PlayerWindow*");
    }

    void metaTypes()
    {
        QFETCH(QMetaType, type);
        QFETCH(QByteArray, name);
        QCOMPARE(QByteArray(type.name()), name);
    }

    void sessionRegisteredAtStartUp()
    {
        // Queued signals find the session record by name before anything else has touched it.
        QVERIFY(QMetaType::fromName("orlamo::session::Session").isValid());
        Session session;
        session.seed("s");
        const QVariant value = QVariant::fromValue(session);
        QVERIFY(value.value<Session>() == session);
    }
};

ORLAMO_TEST_MAIN(TestSessionConstraints)
#include "tst_SessionConstraints.moc"
