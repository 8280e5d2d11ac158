// Runs the player window's Qt Quick Tests inside the one application object, with media files of
// every kind that a playlist admits made for the run by ffmpeg and handed to QML as `fixtures`.
#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"

#include <QDir>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>
#include <QtQuickTest>

#include <chrono>

namespace
{

struct Fixture
{
    const char* name;
    QStringList arguments;
};

// One second per colour is too short to see a change of medium; two keep every test quick.
QList<Fixture> fixtureRecipes()
{
    const QStringList redClip{"-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=2",
                              "-f", "lavfi", "-i", "sine=frequency=440:duration=2"};
    const QStringList blueStill{"-f", "lavfi", "-i", "color=c=blue:s=64x48:d=1", "-frames:v", "1"};
    const QStringList greenMovingPicture{"-f", "lavfi", "-i", "testsrc=s=64x48:r=10:d=1"};
    return {
        {"mp4", redClip + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "clip.mp4"}},
        {"mov", redClip + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "clip.mov"}},
        {"webm", redClip + QStringList{"-c:v", "libvpx", "-b:v", "200k", "-c:a", "libvorbis", "-shortest", "clip.webm"}},
        {"mkv", redClip + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "clip.mkv"}},
        {"png", blueStill + QStringList{"still.png"}},
        {"jpeg", blueStill + QStringList{"still.jpg"}},
        {"webp", blueStill + QStringList{"-c:v", "libwebp", "still.webp"}},
        {"gif", greenMovingPicture + QStringList{"-loop", "0", "moving.gif"}},
        {"animatedWebp", greenMovingPicture + QStringList{"-c:v", "libwebp_anim", "-loop", "0", "moving.webp"}},
        {"singleFrameGif", blueStill + QStringList{"single.gif"}},
    };
}

bool makeFixtures(const QString& folder, QVariantMap* urls)
{
    for (const Fixture& fixture : fixtureRecipes()) {
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(folder);
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + fixture.arguments);
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
            qCritical("ffmpeg could not make the fixture %s", fixture.name);
            return false;
        }
        urls->insert(QLatin1String(fixture.name), QUrl::fromLocalFile(QDir(folder).filePath(fixture.arguments.last())));
    }
    // Named as a picture, but no picture inside.
    QFile broken(QDir(folder).filePath(QStringLiteral("broken.png")));
    if (!broken.open(QIODevice::WriteOnly) || broken.write("not a picture") < 0) {
        return false;
    }
    urls->insert(QStringLiteral("brokenPng"), QUrl::fromLocalFile(broken.fileName()));
    urls->insert(QStringLiteral("folder"), QUrl::fromLocalFile(folder));
    return true;
}

class Setup : public QObject
{
    Q_OBJECT

public:
    explicit Setup(QVariantMap fixtures)
        : m_fixtures(std::move(fixtures))
    {
    }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // Qt 6.4 does not search the resource root of compiled-in modules by itself.
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("fixtures"), m_fixtures);
    }

private:
    QVariantMap m_fixtures;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    QTemporaryDir isolated;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(isolated.path()));
    QTemporaryDir media;
    QVariantMap fixtures;
    if (!media.isValid() || !makeFixtures(media.path(), &fixtures)) {
        return 1;
    }
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    orlamo::Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vimoware"));
    QCoreApplication::setApplicationName(QStringLiteral("orlamo"));
    int result = 0;
    {
        Setup setup(fixtures);
        result = quick_test_main_with_setup(argc, argv, "tst_qml_player", ORLAMO_QUICK_TEST_SOURCE_DIR, &setup);
    }
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}

#include "PlayerQuickTestMain.moc"
