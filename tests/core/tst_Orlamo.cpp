/*
 * Checks the shared application object: its start steps refuse to run out of order, its state
 * moves by compare and swap, and the built-in resources hold the expected text. The tests all work
 * on the one object from Orlamo::instance(), so a state change in one is seen by those after it.
 * Qt Test runs the slots in the order they are declared. The early tests need the state
 * Constructed, so the engine failure test, which leaves the object in Exiting, has to stay last.
 */
#include "core/Orlamo.h"
#include "exception/OrlamoRuntimeError.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTimer>

using orlamo::Orlamo;

// The harness's application object is fresh (Constructed) when these run.
class TestOrlamo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The step number is what the switch in stepsOutOfOrderThrow() turns into a call: 0 is init(),
    // 1 is preRun() and 2 falls to the default, run(). Each step demands a different earlier
    // state, and none of them accepts Constructed.
    void stepsOutOfOrderThrow_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("init") << 0 << QStringLiteral("Attempted to init Orlamo when it was not in PreInit state");
        QTest::newRow("preRun") << 1
                                << QStringLiteral("Attempted to prepare to run Orlamo when it was not in Initializing state");
        QTest::newRow("run") << 2 << QStringLiteral("Attempted to run Orlamo when it was not in PreRun state");
    }

    void stepsOutOfOrderThrow()
    {
        QFETCH(int, step);
        QFETCH(QString, message);
        Orlamo* app = Orlamo::instance();
        QVERIFY(app != nullptr);
        QCOMPARE(app->getState(), Orlamo::State::Constructed);
        try {
            switch (step) {
            case 0:
                app->init();
                break;
            case 1:
                app->preRun();
                break;
            default:
                app->run();
                break;
            }
            QFAIL("no exception");
        } catch (const orlamo::exception::OrlamoRuntimeError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        // A refused step must not move the state; the next data row also relies on finding
        // Constructed here.
        QCOMPARE(app->getState(), Orlamo::State::Constructed);
    }

    void compareAndSwap()
    {
        Orlamo* app = Orlamo::instance();
        // The first argument is the expected state. The object is in Constructed, not Running, so
        // the swap is refused and Exiting is not stored.
        QVERIFY(!app->setState(Orlamo::State::Running, Orlamo::State::Exiting));
        QCOMPARE(app->getState(), Orlamo::State::Constructed);
        // Swapping Constructed for itself shows the success result while leaving the state as the
        // later code expects it.
        QVERIFY(app->setState(Orlamo::State::Constructed, Orlamo::State::Constructed));
    }

    void accessors()
    {
        Orlamo* app = Orlamo::instance();
        QVERIFY(app->logWriter() != nullptr);
        QCOMPARE(Orlamo::SessionExtension, QStringLiteral("orlamo"));
        QCOMPARE(Orlamo::BundleExtension, QStringLiteral("orbundle"));
        QCOMPARE(app->workingDirectory(), QDir::currentPath());
    }

    void environmentDefaultsPointAtResources()
    {
        // Set by the harness's start-up only where the test runner left them unset.
        QCOMPARE(qgetenv("QT_QUICK_CONTROLS_CONF"), QByteArray(":/conf/qtquickcontrols2.conf"));
        QCOMPARE(qgetenv("QT_LOGGING_CONF"), QByteArray(":/conf/qtlogging.ini"));
        QVERIFY(QFile::exists(QStringLiteral(":/conf/qtlogging.ini")));
        QVERIFY(QFile::exists(QStringLiteral(":/conf/qtquickcontrols2.conf")));
        QVERIFY(QFile::exists(QStringLiteral(":/appIcons/OrlamoIcon.png")));
    }

    void resourceContents()
    {
        QFile rules(QStringLiteral(":/conf/qtlogging.ini"));
        QVERIFY(rules.open(QIODevice::ReadOnly));
        // trimmed() drops the line break at the end, so the split gives exactly four entries: the
        // section header and three rules.
        QCOMPARE(QString::fromUtf8(rules.readAll()).trimmed().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("[Rules]"), QStringLiteral("orlamo.loaders.*.debug = false"),
                              QStringLiteral("orlamo.media.MediaMetaScanner.debug = false"),
                              QStringLiteral("orlamo.qml.Playlist.debug = false")}));
        QFile controls(QStringLiteral(":/conf/qtquickcontrols2.conf"));
        QVERIFY(controls.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(controls.readAll()),
                 QStringLiteral("[Controls]\nStyle=Orlamo.Style\nFallbackStyle=Fusion\n\n[Fusion]\nTheme=Dark\n\n"
                                "[Fusion\\Palette]\nHighlight=#764d75\n\n"
                                "[Orlamo.Style\\Palette]\nHighlight=#764d75\n"));
    }

    void engineFailureEndsTheLoopWithMinusOne()
    {
        orlamo::test::LogCapture capture;
        Orlamo* app = Orlamo::instance();
        const QUrl url(QStringLiteral("qrc:/broken.qml"));
        // The call waits in the event queue until exec() runs, because only a running loop can be
        // ended with a return code.
        QTimer::singleShot(0, app, [app, url] { app->onEngineObjectCreationFailed(url); });
        QCOMPARE(QCoreApplication::exec(), -1);
        QCOMPARE(app->getState(), Orlamo::State::Exiting);
        QVERIFY(capture.contains(QtCriticalMsg, QStringLiteral("orlamo.core.Orlamo"),
                                 QStringLiteral("Engine failed to create QML object: QUrl(\"qrc:/broken.qml\")")));
        QVERIFY(capture.contains(QtInfoMsg, QStringLiteral("orlamo.core.Orlamo"), QStringLiteral("Exiting...")));
    }
};

ORLAMO_TEST_MAIN(TestOrlamo)
#include "tst_Orlamo.moc"
