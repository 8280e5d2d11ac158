/*
 * Checks the model of the screens against a platform set up with two displays, Left and Right. The
 * first tests compare rows, lookups and logged messages with what QGuiApplication reports, and one
 * lets a script engine handle the screens before it is destroyed. The last test applies new
 * display configurations while signal spies count what the model announces. The tests share the
 * application's own screens, so the one that changes them has to run after those that expect Left
 * at row 0 and Right at row 1.
 */
#include "OffscreenScreens.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "ui/ScreenList.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

using orlamo::test::LogCapture;
using orlamo::ui::ScreenList;

namespace
{
// Must equal the category the list logs under. With another name no line would be collected, and
// the rows that expect a message would fail.
const QString Category = QStringLiteral("orlamo.ui.ScreenList");
}

// Qt Test runs the private slots in the order they are declared. Each test builds its own list, so
// only the application's screens carry over from one to the next.
class TestScreenList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Rows, names and messages below are all written for two displays. When this check fails,
        // Qt Test runs none of the other tests.
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void modelHoldsTheScreens()
    {
        ScreenList list;
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.screens(), QGuiApplication::screens());
        QCOMPARE(list.primaryScreen(), QGuiApplication::primaryScreen());
        // No role is given, so this reads Qt::DisplayRole, the default of data(). The value is the
        // QScreen pointer itself, not its name.
        QCOMPARE(list.data(list.index(0)).value<QScreen*>()->name(), QStringLiteral("Left"));
        QCOMPARE(list.data(list.index(1)).value<QScreen*>()->name(), QStringLiteral("Right"));
        QCOMPARE(list.roleNames().value(Qt::DisplayRole), QByteArray("display"));
    }

    void invalidLookups()
    {
        ScreenList list;
        // Row 0 exists, but the decoration role holds nothing. The next checks do the reverse,
        // asking the default role at rows outside 0 and 1.
        QVERIFY(!list.data(list.index(0), Qt::DecorationRole).isValid());
        QVERIFY(!list.data(list.index(-1)).isValid());
        QVERIFY(!list.data(list.index(2)).isValid());
        QVERIFY(!list.data(QModelIndex()).isValid());
        // The flags do not depend on the index: an invalid one gets the same value as row 1.
        QCOMPARE(int(list.flags(QModelIndex())), 0x21);
        QCOMPARE(int(list.flags(list.index(1))), 0x21);
        QCOMPARE(list.indexOf(nullptr), -1);
        QCOMPARE(list.indexOf(QGuiApplication::screens().at(1)), 1);
    }

    void screenForIndex_data()
    {
        // The type has to match both the values streamed into the rows and the QFETCH in the test,
        // which is why each number is wrapped in qsizetype.
        QTest::addColumn<qsizetype>("index");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("logged");
        QTest::newRow("negative") << qsizetype(-1) << QStringLiteral("Left") << QString();
        QTest::newRow("first") << qsizetype(0) << QStringLiteral("Left") << QString();
        QTest::newRow("second") << qsizetype(1) << QStringLiteral("Right") << QString();
        // Indexes count from 0 and the message counts from 1: index 2 is display 3, and the last
        // of two displays is display 2, at index 1.
        QTest::newRow("one past")
            << qsizetype(2) << QStringLiteral("Right")
            << QStringLiteral("Window was originally on display 3 but only 2 displays are currently present, "
                              "reassigning to display 2");
        QTest::newRow("far past")
            << qsizetype(9) << QStringLiteral("Right")
            << QStringLiteral("Window was originally on display 10 but only 2 displays are currently present, "
                              "reassigning to display 2");
    }

    void screenForIndex()
    {
        QFETCH(qsizetype, index);
        QFETCH(QString, screen);
        QFETCH(QString, logged);
        ScreenList list;
        // Starts capturing before the lookup, so that a message logged during the call is caught.
        LogCapture capture;
        QScreen* found = list.screenForIndex(index);
        QVERIFY(found != nullptr);
        QCOMPARE(found->name(), screen);
        QStringList lines;
        for (const auto& entry : capture.entries()) {
            // Lines of other categories are left out, so unrelated output cannot fail the test.
            if (entry.category == Category) {
                QCOMPARE(entry.type, QtInfoMsg);
                lines.append(entry.message);
            }
        }
        // Compares the whole list: a valid or negative index must log nothing, and one past the
        // end exactly one line.
        QCOMPARE(lines, logged.isEmpty() ? QStringList() : QStringList{logged});
    }

    // A screen that QML looked up must outlive the script engine's garbage collection.
    void screenForIndexSurvivesTheScriptEngine()
    {
        ScreenList list;
        QPointer<QScreen> screen;
        {
            QQmlEngine engine;
            engine.globalObject().setProperty(QStringLiteral("screenList"), engine.newQObject(&list));
            // The list lives on the stack and has no parent, so the engine would otherwise count
            // it as its own and delete it.
            QQmlEngine::setObjectOwnership(&list, QQmlEngine::CppOwnership);
            const QJSValue found = engine.evaluate(QStringLiteral("screenList.screenForIndex(1)"));
            QVERIFY(!found.isError());
            screen = qobject_cast<QScreen*>(found.toQObject());
            QVERIFY(!screen.isNull());
            // Looks up every screen, and index 2 falls back to Right again. The results are
            // dropped at once, which leaves their wrappers to the collector.
            engine.evaluate(QStringLiteral("for (let i = 0; i < 3; ++i) screenList.screenForIndex(i);"));
            engine.collectGarbage();
        }
        // The engine may delete an object through deleteLater, so pending deletions are carried
        // out before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen.isNull());
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(screen->name(), QStringLiteral("Right"));
    }

    // Last: it leaves the screens in a different order.
    void followsAddedAndRemovedScreens()
    {
        ScreenList list;
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&list, &ScreenList::screensChanged);
        QSignalSpy primary(&list, &ScreenList::primaryScreenChanged);
        const QJsonObject original = offscreen::configurationFile();
        const QJsonObject extra{{QStringLiteral("name"), QStringLiteral("Extra")},
                                {QStringLiteral("x"), 3200},
                                {QStringLiteral("y"), 0},
                                {QStringLiteral("width"), 800},
                                {QStringLiteral("height"), 600}};

        QVERIFY(offscreen::applyConfiguration(offscreen::withScreen(original, extra)));
        // The platform's change may arrive through the event loop, hence the waiting. The checks
        // after it do not wait: the reset must have come by the time screensChanged is counted.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(primary.count(), 0);
        QCOMPARE(list.rowCount(), 3);
        QCOMPARE(list.screens().at(2)->name(), QStringLiteral("Extra"));

        // Removing the primary display moves the primary role on and is relayed.
        QVERIFY(offscreen::applyConfiguration(
            offscreen::withoutScreen(offscreen::withScreen(original, extra), QStringLiteral("Left"))));
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(reset.count(), 2);
        QCOMPARE(primary.count(), 1);
        // The signal carries the new primary screen as its first argument.
        QCOMPARE(primary.at(0).at(0).value<QScreen*>(), QGuiApplication::primaryScreen());
        QCOMPARE(list.primaryScreen()->name(), QStringLiteral("Right"));
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.screens(), QGuiApplication::screens());
        // Left is gone from Left, Right, Extra, so Right moves to row 0 and Extra to row 1.
        QCOMPARE(list.indexOf(offscreen::screenNamed(QStringLiteral("Extra"))), 1);
        QCOMPARE(list.screenForIndex(-1)->name(), QStringLiteral("Right"));

        QVERIFY(offscreen::applyConfiguration(original));
        QTRY_COMPARE(list.rowCount(), 2);
    }
};

ORLAMO_TEST_MAIN(TestScreenList)
#include "tst_ScreenList.moc"
