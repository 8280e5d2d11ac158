/*
 * Tests the pieces that state classes build on: range checks that throw, duplication of QObjects,
 * guarded creation under a parent, and an interface that loads and saves session records. The
 * range check is table driven: one slot fills the rows and its namesake runs once per row,
 * comparing both the kind and the text of the failure. The small classes before the test class
 * give the templates something concrete to work on. Their ids come from one counter shared by all
 * instances, so tests compare ids with each other, not with fixed numbers.
 */
#include "data/session/CheckConstraint.h"
#include "data/session/ClassMemberConstraintException.h"
#include "data/session/Session.h"
#include "data/state/CheckConstraint.h"
#include "data/state/ClassMemberConstraintException.h"
#include "data/state/Cloneable.h"
#include "data/state/MakeQPointer.h"
#include "data/state/SaveableState.h"
#include "data/state/ValueTooHighException.h"
#include "data/state/ValueTooLowException.h"
#include "support/FailureOf.h"
#include "support/TestHarness.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <limits>
#include <type_traits>

using orlamo::test::failureOf;
using namespace orlamo;
using state::ClassMemberConstraints;

// Checked at compile time, so a changed hierarchy stops the build. One handler for the common
// state exception covers both range failures.
static_assert(std::is_base_of_v<std::runtime_error, state::ClassMemberConstraintException>);
static_assert(std::is_base_of_v<state::ClassMemberConstraintException, state::ValueTooLowException>);
static_assert(std::is_base_of_v<state::ClassMemberConstraintException, state::ValueTooHighException>);
static_assert(!std::is_base_of_v<session::ClassMemberConstraintException, state::ClassMemberConstraintException>);

namespace
{

// A duplicable object: its id comes from its constructor, its label from copyToClone.
class Gadget : public QObject, public Cloneable<Gadget>
{
public:
    explicit Gadget(QObject* parent = nullptr)
        : QObject(parent)
        , id(++lastId)
    {
    }

    // Leaves id alone, so a duplicate keeps the number its own constructor drew. A field added to
    // Gadget needs a line here before duplicates carry it.
    void copyToClone(Gadget* target) const override
    {
        target->label = label;
    }

    inline static int lastId = 0;
    int id;
    QString label;
};

// Overrides what a duplicate inherits; clone must reach it through the virtual call.
class LoudGadget : public Gadget
{
public:
    using Gadget::Gadget;

    void copyToClone(Gadget* target) const override
    {
        Gadget::copyToClone(target);
        // Must follow the base copy, which assigns label and would overwrite the mark.
        target->label += QStringLiteral("!");
    }
};

// A state class that keeps a session record; both operations are slots so queued signals reach them.
class SessionKeeper : public QObject, public state::SaveableState<session::Session>
{
    Q_OBJECT

public:
    using QObject::QObject;

    session::Session kept;

public Q_SLOTS:
    // The type is written with its full namespace because moc records the signature as text, and
    // the queued call below names it the same way in Q_ARG.
    void loadSession(const orlamo::session::Session& record) override
    {
        kept = record;
    }

    // The caller owns the record and must pass a valid pointer, since it is written through
    // directly.
    void saveSession(orlamo::session::Session* record) override
    {
        *record = kept;
    }
};

} // namespace

class TestStateFoundations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Column names and types must match the QFETCH lines of checkConstraint. Rows that expect
    // "none" also expect an empty message.
    void checkConstraint_data()
    {
        QTest::addColumn<ClassMemberConstraints>("constraints");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        const auto limits = ClassMemberConstraints::integerRange;
        // Limits are inclusive, and std::nullopt leaves that side open: 0 passes against a minimum
        // of 0.
        QTest::newRow("equal to the minimum") << limits(0, std::nullopt) << "id" << 0LL << "none" << "";
        QTest::newRow("below the minimum") << limits(0, 2147483647) << "loops" << -1LL << "tooLow"
                                           << "Value too low for loops (-1<0)";
        QTest::newRow("equal to the maximum") << limits(0, 10) << "x" << 10LL << "none" << "";
        QTest::newRow("above the maximum") << limits(0, 10) << "x" << 11LL << "tooHigh" << "Value too high for x (11>10)";
        // The limits are inverted so that 3 breaks both (3<5 and 3>1); the result shows which test
        // comes first.
        QTest::newRow("minimum tested first") << limits(5, 1) << "x" << 3LL << "tooLow" << "Value too low for x (3<5)";
        QTest::newRow("no limits, most negative")
            << ClassMemberConstraints() << "x" << std::numeric_limits<qlonglong>::min() << "none" << "";
        // Value and minimum differ by one. As doubles both would round to the same number, so this
        // row needs exact integer comparison and printing.
        QTest::newRow("large numbers in plain decimal")
            << limits(std::numeric_limits<std::int64_t>::min() + 1, std::nullopt) << "id"
            << std::numeric_limits<qlonglong>::min() << "tooLow"
            << "Value too low for id (-9223372036854775808<-9223372036854775807)";
        // 7 lies above maxDouble, yet the integer check lets it pass.
        ClassMemberConstraints doubleOnly;
        doubleOnly.minDouble = 0.0;
        doubleOnly.maxDouble = 1.0;
        QTest::newRow("double bounds are not checked") << doubleOnly << "x" << 7LL << "none" << "";
    }

    void checkConstraint()
    {
        QFETCH(ClassMemberConstraints, constraints);
        QFETCH(QString, name);
        QFETCH(qlonglong, value);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QString actual;
        QCOMPARE(failureOf([&] { state::CheckConstraint(name.toStdString(), constraints, value); }, actual), failure);
        QCOMPARE(actual, message);
    }

    // The two layers' exceptions are separate families: each handler only sees its own.
    void layersKeepTheirOwnExceptions()
    {
        const auto limits = ClassMemberConstraints::integerRange(0, std::nullopt);
        bool caughtAsSession = false;
        bool caughtAsState = false;
        // The inner handler gets the first chance. Had it matched, the exception would have ended
        // there and caughtAsState would stay false.
        try {
            try {
                state::CheckConstraint("loops", limits, -1);
            } catch (const session::ClassMemberConstraintException&) {
                caughtAsSession = true;
            }
        } catch (const state::ClassMemberConstraintException&) {
            caughtAsState = true;
        }
        QVERIFY(!caughtAsSession);
        QVERIFY(caughtAsState);

        // The same nesting with the roles swapped; the outer handler only keeps the session
        // exception from leaving the test.
        bool sessionCaughtAsState = false;
        try {
            try {
                session::CheckConstraint("loops", session::PlaylistEntry().loopsConstraints(), std::int64_t{-1});
            } catch (const state::ClassMemberConstraintException&) {
                sessionCaughtAsState = true;
            }
        } catch (const session::ClassMemberConstraintException&) {
        }
        QVERIFY(!sessionCaughtAsState);
    }

    void cloneUnderParent()
    {
        QObject parent;
        Gadget original;
        original.label = QStringLiteral("copied");
        const QPointer<Gadget> clone = original.clone(&parent);
        QVERIFY(clone);
        QCOMPARE(clone->parent(), &parent);
        QCOMPARE(clone->label, QStringLiteral("copied"));
        QVERIFY(clone->id != original.id); // its own constructor's default survives
        // Deleting a child also detaches it from its parent, so parent's destructor will not
        // delete it again.
        delete clone.data();
        QVERIFY(clone.isNull());
    }

    void cloneUsesMostDerivedCopy()
    {
        LoudGadget original;
        original.label = QStringLiteral("hi");
        // The call goes through a Gadget reference, so only virtual dispatch can add the "!" to
        // "hi".
        const Gadget& asBase = original;
        const QPointer<Gadget> clone = asBase.clone(nullptr);
        QCOMPARE(clone->label, QStringLiteral("hi!"));
        QCOMPARE(clone->parent(), nullptr);
        // Without a parent nobody else frees the duplicate; QPointer only observes it.
        delete clone.data();
    }

    void makeQPointerOwnership()
    {
        // On the heap so that it can be destroyed midway, to see its child go with it.
        auto* parent = new QObject;
        const QPointer<Gadget> owned = makeQPointer<Gadget>(parent);
        QCOMPARE(owned->parent(), parent);
        delete parent; // the parent owns it, the pointer does not
        QVERIFY(owned.isNull());

        QPointer<QObject> free = makeQPointer<QObject>();
        QVERIFY(free);
        QCOMPARE(free->parent(), nullptr);
        delete free.data();
    }

    void saveableStateThroughQueuedSlots()
    {
        SessionKeeper keeper;
        session::Session record;
        // Gives the record contents that differ from a default one; otherwise the "not yet" check
        // below could not tell them apart.
        record.seed("queued");
        record.globalVolume(0.5);

        state::SaveableState<session::Session>& saveable = keeper;
        // True means the slot was found and the call posted with a copy of the record, not that it
        // has run.
        QVERIFY(QMetaObject::invokeMethod(&keeper, "loadSession", Qt::QueuedConnection,
                                          Q_ARG(orlamo::session::Session, record)));
        QVERIFY(!(keeper.kept == record)); // not yet: the call waits for the event loop
        // Runs the event loop until the posted call has been delivered, or fails after a timeout.
        QTRY_VERIFY(keeper.kept == record);

        session::Session saved;
        saveable.saveSession(&saved);
        QVERIFY(saved == record);
    }
};

ORLAMO_TEST_MAIN(TestStateFoundations)
#include "tst_StateFoundations.moc"
