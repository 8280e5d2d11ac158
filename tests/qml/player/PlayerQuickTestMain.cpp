// Runs the player window's Qt Quick Tests inside the one application object, with media files of
// every kind that a playlist admits made for the run by ffmpeg and handed to QML as `fixtures`.
#include "support/QuickTestRun.h"

#include <QCursor>
#include <QDir>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>
#include <QtQuickTest>

#include <memory>

namespace
{

// Makes small media files with ffmpeg in a temporary folder, collects their addresses in a map and
// then starts the Qt Quick Test run. The run creates a Setup object, which puts the map and a
// desktop helper into the engine's root context when the engine becomes available. The files have
// to exist before the suite starts, and the folder has to live until it ends, because QML gets
// addresses and not contents.
struct Fixture
{
    // The key under which QML finds the file, as in fixtures.mp4.
    const char* name;
    // The output file has to come last, because makeFixtures takes the address from the last
    // argument.
    QStringList arguments;
};

// One second per colour is too short to see a change of medium; two keep every test quick.
QList<Fixture> fixtureRecipes()
{
    // Two inputs, a red picture at 25 frames per second and a 440 Hz tone, each two seconds long,
    // so a clip has about 50 frames and sound.
    const QStringList redClip{"-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=2",
                              "-f", "lavfi", "-i", "sine=frequency=440:duration=2"};
    const QStringList blueStill{"-f", "lavfi", "-i", "color=c=blue:s=64x48:d=1", "-frames:v", "1"};
    // Ten frames per second for one second give ten differing frames, enough to tell a moving
    // picture from a still one.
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

// Stops at the first failure and returns false; the map may then be partly filled, and main gives
// up without running a test.
bool makeFixtures(const QString& folder, QVariantMap* urls)
{
    for (const Fixture& fixture : fixtureRecipes()) {
        QProcess ffmpeg;
        // The recipes name their output without a path, so the working directory decides where the
        // files land.
        ffmpeg.setWorkingDirectory(folder);
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + fixture.arguments);
        // waitForFinished also returns false when ffmpeg could not be started, so a machine
        // without it ends here as well.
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
    broken.close();
    // A session whose one player starts its clip at once, to replace the players of a test.
    QFile session(QDir(folder).filePath(QStringLiteral("replacement.orlamo")));
    // Has to match the output name of the mp4 recipe. The session gets this as a plain path, not
    // as a file address.
    const QByteArray clip = QDir(folder).filePath(QStringLiteral("clip.mp4")).toUtf8();
    if (!session.open(QIODevice::WriteOnly)
        || session.write(R"({"players": [{"autoPlay": true, "name": "Replacement", "playlist": [{"url": ")" + clip
                         + R"("}], "window": {"x": 0.1, "y": 0.1, "width": 0.2, "height": 0.2}}]})")
               < 0) {
        return false;
    }
    // The session file is closed, and so written out, by its destructor on return, before any QML
    // can open it.
    urls->insert(QStringLiteral("session"), QUrl::fromLocalFile(session.fileName()));
    urls->insert(QStringLiteral("folder"), QUrl::fromLocalFile(folder));
    return true;
}

// What a test needs of the desktop beyond what QML reaches.
class TestDesktop : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE static void setCursorPos(int x, int y)
    {
        QCursor::setPos(x, y);
    }
};

// Qt Quick Test calls qmlEngineAvailable through the meta-object, so the slot's name and parameter
// must stay as they are.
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
        orlamo::test::prepareQuickTestEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixtures"), m_fixtures);
        // The context does not take ownership of m_desktop, so this object has to outlive the use
        // of the engine.
        engine->rootContext()->setContextProperty(QStringLiteral("testDesktop"), &m_desktop);
    }

private:
    QVariantMap m_fixtures;
    TestDesktop m_desktop;
};

} // namespace

int main(int argc, char** argv)
{
    // These two are defaults: a value already in the environment wins, so the suite can be run on
    // a real display or with another media backend.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    QTemporaryDir media;
    QVariantMap fixtures;
    if (!media.isValid() || !makeFixtures(media.path(), &fixtures)) {
        return 1;
    }
    // The lambda refers to the map in main, which outlives this call, and each Setup it makes gets
    // a copy.
    return orlamo::test::runQuickTestSuite(argc, argv, "tst_qml_player", ORLAMO_QUICK_TEST_SOURCE_DIR,
                                           [&fixtures] { return std::make_unique<Setup>(fixtures); });
}

#include "PlayerQuickTestMain.moc"
