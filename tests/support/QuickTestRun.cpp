#include "QuickTestRun.h"

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"

#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <chrono>

namespace orlamo::test
{

void prepareQuickTestEngine(QQmlEngine* engine)
{
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Serve platform variants ("+linux" folders) as the program's engine does.
    new QQmlFileSelector(engine, engine);
}

int runQuickTestSuite(int argc, char** argv, const char* name, const char* sourceDir,
                      const std::function<std::unique_ptr<QObject>()>& makeSetup)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The settings store of the run, so that no test touches the user's own.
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
        const std::unique_ptr<QObject> setup = makeSetup();
        result = quick_test_main_with_setup(argc, argv, name, sourceDir, setup.get());
    }
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}

} // namespace orlamo::test
