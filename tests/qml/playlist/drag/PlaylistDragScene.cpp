// Two players' playlist views side by side in one real window, for drags driven from outside
// the program. The window's title tells the rows of both playlists and where they are on the
// screen, as JSON, after every change.
#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"

#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>

int main(int argc, char** argv)
{
    QTemporaryDir isolated;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(isolated.path()));
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    orlamo::Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);
    int result = 0;
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, app, [] { QCoreApplication::exit(2); });
        engine.load(QUrl::fromLocalFile(QStringLiteral(PLAYLIST_DRAG_SCENE_QML)));
        result = engine.rootObjects().isEmpty() ? 2 : QCoreApplication::exec();
    }
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}
