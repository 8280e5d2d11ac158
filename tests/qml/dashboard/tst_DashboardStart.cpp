// Starts the application object as the program does, with a bundle named on its command line,
// and watches the dashboard it loads: the loading popup shows, then the title names the bundle;
// the in-window menu bar is served, and with the bundle open Ctrl+S saves nothing.
#include "bundle/ArchivePacker.h"
#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "data/state/OrlamoState.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stop_token>

using orlamo::Orlamo;

namespace
{

// Packs an empty session into a bundle, creates the application object with that bundle as its
// argument and runs one Qt Test function inside it. The test connects to the QML engine before it
// calls start(), so that it sees the dashboard being created. While start() runs, a timer does the
// user's steps: wait for the bundle's title, press Ctrl+S, press Ctrl+N, then close the window.
// The steps leave their findings in local variables, and the checks follow once start() has
// returned.
QString bundlePath;

// Follows one QML object's "visible" property through its change signal.
class VisibleWatch : public QObject
{
    Q_OBJECT

public:
    // Finds the property and its change signal by name through the meta-object, so the caller
    // needs no C++ type for the QML object. The property has to exist and have a notify signal.
    void watch(QObject* object)
    {
        m_object = object;
        const QMetaObject* meta = object->metaObject();
        const QMetaProperty visible = meta->property(meta->indexOfProperty("visible"));
        const int slot = metaObject()->indexOfSlot("onVisibleChanged()");
        QObject::connect(object, visible.notifySignal(), this, metaObject()->method(slot));
        // An object that is already visible sends no change signal for it, so the present state is
        // taken once by hand.
        onVisibleChanged();
    }

    // Stays true once set: the popup may be hidden again long before the test looks.
    bool everShown = false;

public Q_SLOTS:
    void onVisibleChanged() { everShown = everShown || m_object->property("visible").toBool(); }

private:
    QObject* m_object = nullptr;
};

} // namespace

class TestDashboardStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bundleOnTheCommandLineOpensAtStart()
    {
        Orlamo* app = Orlamo::instance();
        auto* engine = app->findChild<QQmlApplicationEngine*>();
        QVERIFY(engine);

        // A QPointer turns null when the window is deleted, which the timer steps and the last
        // check rely on.
        QPointer<QQuickWindow> dashboard;
        VisibleWatch loadingPopup;
        QObject* menuBar = nullptr;
        // Has to be connected before start(), which loads the QML. The engine also emits this
        // signal with a null object when loading fails, hence the null checks inside.
        QObject::connect(engine, &QQmlApplicationEngine::objectCreated, app, [&](QObject* object, const QUrl&) {
            dashboard = qobject_cast<QQuickWindow*>(object);
            if (QObject* popup = object ? object->findChild<QObject*>(QStringLiteral("bundleLoadingDialog")) : nullptr) {
                loadingPopup.watch(popup);
            }
            menuBar = object ? object->property("menuBar").value<QObject*>() : nullptr;
        });

        // Steps taken from the event loop, never inside a signal of the QML.
        QString titleNamingTheBundle;
        // The -1 means that Ctrl+S was never tried, so a run that misses that step cannot pass the
        // later comparison with 0.
        int saveRequests = -1;
        bool newSessionAsked = false;
        std::unique_ptr<QSignalSpy> saveSpy;
        QTimer steps;
        steps.setInterval(10);
        QObject::connect(&steps, &QTimer::timeout, app, [&] {
            if (!dashboard) {
                return;
            }
            // Created on the first tick that finds a dashboard, and so before Ctrl+S is sent: a
            // spy counts only what is emitted after it was made.
            if (!saveSpy) {
                const int stateType = qmlTypeId("Orlamo.Main", 254, 0, "OrlamoState");
                auto* state = engine->singletonInstance<orlamo::state::OrlamoState*>(stateType);
                saveSpy = std::make_unique<QSignalSpy>(state, &orlamo::state::OrlamoState::saveSessionRequested);
            }
            const QString title = dashboard->title();
            if (titleNamingTheBundle.isEmpty() && title.endsWith(QStringLiteral(".orbundle"))) {
                // Filled before the waits below, which run the event loop: a tick arriving
                // meanwhile would find it set and not press the keys again.
                titleNamingTheBundle = title;
                dashboard->requestActivate();
                // Shortcuts need the active window. If it does not become active, closing it lets
                // the run end, and the untouched saveRequests reports the failure.
                if (!QTest::qWaitForWindowActive(dashboard)) {
                    dashboard->close();
                    return;
                }
                QTest::keyClick(dashboard, Qt::Key_S, Qt::ControlModifier);
                // That nothing happens cannot be waited for, so a late save request gets a fixed
                // time to arrive.
                QTest::qWait(200);
                saveRequests = static_cast<int>(saveSpy->count());
                // A new session closes the bundle; the title follows.
                QTest::keyClick(dashboard, Qt::Key_N, Qt::ControlModifier);
                newSessionAsked = true;
            } else if (newSessionAsked && title == QStringLiteral("Orlamo Control Panel")) {
                // newSessionAsked keeps the same plain title, if shown before the bundle opened,
                // from ending the run too early.
                steps.stop();
                dashboard->close();
            }
        });
        steps.start();
        // If a step never comes, the event loop ends with code 2, which fails the comparison with
        // 0 instead of hanging.
        QTimer::singleShot(60000, app, [] { QCoreApplication::exit(2); });

        QCOMPARE(app->start(), 0);
        QVERIFY(menuBar);
        QVERIFY(loadingPopup.everShown);
        QCOMPARE(titleNamingTheBundle, QStringLiteral("Orlamo Control Panel - Start Bundle.orbundle"));
        QCOMPARE(saveRequests, 0);
        QVERIFY(newSessionAsked);
        QCOMPARE(dashboard.isNull() ? QString() : dashboard->title(), QStringLiteral("Orlamo Control Panel"));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir root;
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("tmp"))) {
        return 2;
    }
    // Both variables have to be set before the application object exists, so that it finds the
    // test's folders from the beginning.
    qputenv("TMPDIR", QFile::encodeName(root.filePath(QStringLiteral("tmp"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));

    bundlePath = root.filePath(QStringLiteral("Start Bundle.orbundle"));
    {
        orlamo::session::Session session;
        orlamo::bundle::ArchivePacker packer(QUrl::fromLocalFile(bundlePath));
        // The stop source is a temporary that nobody asks to stop, so packing runs to its end.
        if (!packer.pack(session, std::stop_source().get_token())) {
            return 2;
        }
    }

    // Owns the writable bytes that appArgv points to. A Qt application object keeps referring to
    // its argc and argv, so these three variables stay in main's scope.
    QByteArray bundleArgument = QFile::encodeName(bundlePath);
    int appArgc = 2;
    char* appArgv[] = {argv[0], bundleArgument.data(), nullptr};
    Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);
    int result = 0;
    {
        TestDashboardStart test;
        // Qt Test gets the real command line, so its options work and never reach the application,
        // which sees just the bundle.
        result = QTest::qExec(&test, argc, argv);
    }
    using namespace std::chrono_literals;
    // The object is deleted only if shutdown finishes within five seconds; either way the test's
    // result is returned.
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}

#include "tst_DashboardStart.moc"
