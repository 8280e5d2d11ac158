// Times a cold start of the program up to the first frame of its dashboard window, next to a bare
// Quick Controls ApplicationWindow started the same way in the same run. Each start is a new
// process of this program; the two kinds run in turn, round after round, and the time runs from
// starting the process until it reports its first frame. Prints the best and the median time of
// each and the ratio of the dashboard's to the bare window's (the goal is at most 1.5). Where the
// program draws with Qt Quick's software renderer (no GPU), a bare window drawn the same way is
// timed as well.
//
// Usage: bench_dashboard_start [rounds]   (default 10; without DISPLAY it starts its own Xvfb)

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "core/PlaybackTuning.h"

#include "../tests/ui/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr const char* FrameMarker = "bench: first frame";

// Reports the first frame of the first window the engine creates, then closes it.
void reportFirstFrame(QQmlApplicationEngine* engine)
{
    QObject::connect(engine, &QQmlApplicationEngine::objectCreated, engine, [](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (window == nullptr) {
            std::fputs("bench: no window\n", stdout);
            std::fflush(stdout);
            std::_Exit(3);
        }
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [window] {
                std::printf("%s\n", FrameMarker);
                std::fflush(stdout);
                QMetaObject::invokeMethod(window, &QWindow::close, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
    });
}

int runBare(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    reportFirstFrame(&engine);
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "ApplicationWindow { width: 1080; height: 720; visible: true; title: \"Bare\" }\n");
    return app.exec();
}

int runDashboard(int argc, char** argv)
{
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    (void)argc;
    // As the program's main does.
    orlamo::PlaybackTuning::apply();
    orlamo::Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);
    reportFirstFrame(app->findChild<QQmlApplicationEngine*>());
    const int result = app->start();
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}

struct Timing
{
    std::vector<double> all;
    double best() const { return all.empty() ? -1 : *std::min_element(all.begin(), all.end()); }
    double median() const
    {
        std::vector<double> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? -1 : sorted[sorted.size() / 2];
    }
};

// Milliseconds from starting the process until it reports its first frame; -1 on failure.
double timeStart(const QString& mode, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    double elapsed = -1;
    while (child.waitForReadyRead(60000)) {
        bool done = false;
        while (child.canReadLine()) {
            if (child.readLine().trimmed() == FrameMarker) {
                elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                done = true;
            }
        }
        if (done) {
            break;
        }
    }
    child.waitForFinished(60000);
    if (elapsed < 0) {
        fmt::print(stderr, "{} start failed:\n{}\n", mode.toStdString(), child.readAll().toStdString());
    }
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        return std::strcmp(argv[2], "bare") == 0 ? runBare(argc, argv) : runDashboard(argc, argv);
    }

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    QTemporaryDir root;
    XvfbServer server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("DISPLAY"))) {
        if (!server.start()) {
            fmt::print(stderr, "no DISPLAY and Xvfb could not be started\n");
            return 1;
        }
        environment.insert(QStringLiteral("DISPLAY"), server.display());
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A first start with an empty settings store each time, and no log file.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path());

    // Where the program picks Qt Quick's software renderer, a bare window drawn by it is timed too,
    // so that the dashboard's own cost shows apart from the renderer's.
    const bool software = orlamo::PlaybackTuning::choosesSoftwareRenderer();
    QProcessEnvironment softwareEnvironment = environment;
    softwareEnvironment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));

    Timing bare;
    Timing bareSoftware;
    Timing dashboard;
    for (int round = 0; round < rounds; ++round) {
        QDir(root.filePath(QStringLiteral("config"))).removeRecursively();
        const double bareMs = timeStart(QStringLiteral("bare"), environment);
        const double bareSoftwareMs = software ? timeStart(QStringLiteral("bare"), softwareEnvironment) : 0;
        const double dashboardMs = timeStart(QStringLiteral("dashboard"), environment);
        if (bareMs < 0 || bareSoftwareMs < 0 || dashboardMs < 0) {
            return 1;
        }
        bare.all.push_back(bareMs);
        bareSoftware.all.push_back(bareSoftwareMs);
        dashboard.all.push_back(dashboardMs);
    }

    fmt::print("cold start to first frame, {} rounds\n", rounds);
    fmt::print("  bare ApplicationWindow:  best {:7.1f} ms, median {:7.1f} ms\n", bare.best(), bare.median());
    if (software) {
        fmt::print("  bare, software renderer: best {:7.1f} ms, median {:7.1f} ms\n", bareSoftware.best(),
                   bareSoftware.median());
    }
    fmt::print("  dashboard:               best {:7.1f} ms, median {:7.1f} ms{}\n", dashboard.best(), dashboard.median(),
               software ? " (software renderer: no GPU render node)" : "");
    fmt::print("  ratio dashboard/bare:   best {:5.2f}, median {:5.2f} (goal: at most 1.5)\n",
               dashboard.best() / bare.best(), dashboard.median() / bare.median());
    if (software) {
        fmt::print("  ratio dashboard/bare on the same renderer: best {:5.2f}, median {:5.2f}\n",
                   dashboard.best() / bareSoftware.best(), dashboard.median() / bareSoftware.median());
    }
    return 0;
}
