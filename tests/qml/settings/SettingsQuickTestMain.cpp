// Runs the Qt Quick Test files of this folder inside the one application object, with a fake
// desktop for the system-wide hotkey so that the tests decide which combinations it refuses.
#include "FakeHotkeyDesktop.h"

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <chrono>

namespace
{

class Setup : public QObject
{
    Q_OBJECT

public:
    explicit Setup(FakeHotkeyDesktop* desktop)
        : m_desktop(desktop)
    {
    }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // Qt 6.4 does not search the resource root of compiled-in modules by itself.
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlEngine::setObjectOwnership(m_desktop, QQmlEngine::CppOwnership);
        qmlRegisterSingletonInstance("OrlamoTest", 1, 0, "FakeHotkeyDesktop", m_desktop);
    }

private:
    FakeHotkeyDesktop* m_desktop;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The settings store of the run, so that OK and Cancel never touch the user's own.
    QTemporaryDir isolated;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(isolated.path()));
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    orlamo::Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vimoware"));
    QCoreApplication::setApplicationName(QStringLiteral("orlamo"));
    int result = 0;
    {
        FakeHotkeyDesktop desktop;
        Setup setup(&desktop);
        result = quick_test_main_with_setup(argc, argv, "tst_qml_settings", ORLAMO_QUICK_TEST_SOURCE_DIR, &setup);
    }
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}

#include "SettingsQuickTestMain.moc"
