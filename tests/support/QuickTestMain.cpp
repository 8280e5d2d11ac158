// Runs the Qt Quick Test files of one folder inside the one application object, so that QML can
// reach the program's native singletons and compiled-in modules.
#include "core/LogHandler.h"
#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"

#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <chrono>

namespace
{

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // Qt 6.4 does not search the resource root of compiled-in modules by itself.
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Serve platform variants ("+linux" folders) as the program's engine does.
        new QQmlFileSelector(engine, engine);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir isolated;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(isolated.path()));
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    orlamo::Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vimoware"));
    QCoreApplication::setApplicationName(QStringLiteral("orlamo"));
    // The program sets this when it starts its user interface, which these tests do without.
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(150);
    int result = 0;
    {
        Setup setup;
        result = quick_test_main_with_setup(argc, argv, ORLAMO_QUICK_TEST_NAME, ORLAMO_QUICK_TEST_SOURCE_DIR, &setup);
    }
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}

#include "QuickTestMain.moc"
