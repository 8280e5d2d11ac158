// Runs the application object from start to end, as the program does, with a bundle named on its
// command line: the bundle opens once the bundle manager exists, and its extracted files go when
// the application object does.
#include "bundle/ArchivePacker.h"
#include "bundle/BundleInstance.h"
#include "bundle/BundleManager.h"
#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"

#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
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

// Set in main() before the application object is made, then compared in the test with the bundle
// that was opened.
QString bundlePath;
QString extractedFolder; // the bundle worker's temporary folder, seen while the program ran

} // namespace

class TestBundleAtStartAndQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Everything is hooked up before start(), which runs the event loop until the windows are
    // closed. Inside it the timer makes the bundle manager, the manager opens the bundle, and
    // bundleChanged notes the folder and closes the windows.
    void commandLineBundleOpensOnceTheManagerExists()
    {
        Orlamo* app = Orlamo::instance();
        std::unique_ptr<QObject> user;
        QString failure;
        QObject::connect(app, &Orlamo::bundleChanged, app, [&](orlamo::bundle::BundleInstance* bundle) {
            if (bundle != nullptr) {
                // The working folder is named after the bundle, as in <temporary>/Start, so its
                // parent is the temporary folder that has to vanish at the end.
                extractedFolder = QFileInfo(bundle->workingDir().absolutePath()).absolutePath();
                for (QWindow* window : QGuiApplication::topLevelWindows()) {
                    window->close();
                }
            }
        });
        QTimer::singleShot(0, app, [&] {
            // What the dashboard does when it first binds to the manager: the engine makes it.
            QQuickWindow* dashboard = nullptr;
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                // Keeps the first Quick window found and passes over windows of other kinds.
                dashboard = dashboard ? dashboard : qobject_cast<QQuickWindow*>(window);
            }
            QQmlEngine* engine = dashboard ? qmlEngine(dashboard) : nullptr;
            if (engine == nullptr) {
                failure = QStringLiteral("no dashboard");
                QCoreApplication::exit(1);
                return;
            }
            QQmlComponent component(engine);
            // Evaluating the binding on openInProgress is what makes the engine create the
            // singleton.
            component.setData("import QtQml\nimport Orlamo.Main\nQtObject { property bool busy: BundleManager.openInProgress }\n",
                              QUrl(QStringLiteral("qrc:/user.qml")));
            user.reset(component.create());
            if (!user) {
                failure = component.errorString();
                QCoreApplication::exit(1);
            }
        });
        // If the bundle does not open within a minute, the loop ends with 2 and the comparison
        // below fails instead of the test hanging.
        QTimer::singleShot(60000, app, [] { QCoreApplication::exit(2); });

        QCOMPARE(app->start(), 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(app->bundle());
        QCOMPARE(app->bundle()->bundleFile(), QUrl::fromLocalFile(bundlePath));
        // 0.375 is exact in binary, so it can be compared for equality after its way through the
        // packed session.
        QCOMPARE(app->session().globalVolume(), std::optional<double>(0.375));
        QVERIFY(QFileInfo::exists(extractedFolder + QStringLiteral("/Start/Session.orlamo")));
        // The QML object goes here, while the application object still exists; main() deletes that
        // one later.
        user.reset();
    }
};

int main(int argc, char** argv)
{
    // Has to be set before the application object picks its platform; a choice already in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir root;
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("tmp"))) {
        return 2;
    }
    // The bundle worker's folder goes here, where nothing else is.
    qputenv("TMPDIR", QFile::encodeName(root.filePath(QStringLiteral("tmp"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));

    bundlePath = root.filePath(QStringLiteral("Start.orbundle"));
    {
        orlamo::session::Session session;
        session.globalVolume(0.375);
        orlamo::bundle::ArchivePacker packer(QUrl::fromLocalFile(bundlePath));
        if (!packer.pack(session, std::stop_source().get_token())) {
            return 2;
        }
    }

    // Qt keeps referring to argc and argv for the application object's whole life, so this array
    // and the two variables below must last until the delete.
    QByteArray bundleArgument = QFile::encodeName(bundlePath);
    int appArgc = 2;
    char* appArgv[] = {argv[0], bundleArgument.data(), nullptr};
    Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);
    int result = 0;
    {
        TestBundleAtStartAndQuit test;
        // The test options come from the real command line, while the application got its own with
        // just the bundle.
        result = QTest::qExec(&test, argc, argv);
    }
    using namespace std::chrono_literals;
    if (!app->shutdown(5s)) {
        std::fputs("FAIL!  : the log writer did not stop\n", stderr);
        return 1;
    }
    delete app;
    // Looked at after the delete, since that is what removes the folder, and before root goes and
    // takes everything under it along. An empty name means that no bundle was opened, which would
    // otherwise pass for a removed folder.
    if (extractedFolder.isEmpty() || QFileInfo::exists(extractedFolder)) {
        std::fprintf(stderr, "FAIL!  : the bundle's temporary folder \"%s\" is still there after the end\n",
                     qPrintable(extractedFolder));
        return 1;
    }
    std::puts("PASS   : the bundle's temporary folder went with the application object");
    return result;
}

#include "tst_BundleAtStartAndQuit.moc"
