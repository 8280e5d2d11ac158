// Adds many media files (10,000 unless a count is given) to a playlist view that is shown in a
// window, and measures while the view's background scan fetches every file's duration:
// - the longest stall of the window's frames while the scan runs (an animation keeps frames
//   coming, so any gap longer than a frame or two is time the GUI thread was held up),
// - the time the adding itself held the window,
// - the time until every entry has its duration,
// and, in the same run, the time ffprobe takes over the same files one after another.
//
// The clips are made with ffmpeg once per size, in a cache folder, and reused by name: a few
// source clips of different lengths, copied to as many files as needed.
//
// Usage: bench_playlist_view [count] [--in-flight N] [--skip-ffprobe] [--clips DIR] [--idle-only SECONDS]
// A quick look: `bench_playlist_view 2000 --skip-ffprobe` takes under a minute once the clips exist.
// Run it in a real or virtual X server (xvfb-run -a) or with QT_QPA_PLATFORM=offscreen.

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "core/PlaybackTuning.h"
#include "data/state/PlayerState.h"
#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistState.h"
#include "ui/constants/PlaylistMetadata.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QVariant>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

struct Options
{
    int count = 10000;
    int inFlight = 0;
    bool ffprobe = true;
    QString clips;
    // Seconds of the window with nothing added, measured as the scan would be: run beside a
    // benchmark, it tells the machine's own stalls from those of the scan at the same moments.
    int idleOnly = 0;
};

Options parse(const QStringList& args)
{
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--in-flight") && i + 1 < args.size()) {
            options.inFlight = args.at(++i).toInt();
        } else if (arg == QLatin1String("--idle-only") && i + 1 < args.size()) {
            options.idleOnly = std::max(1, args.at(++i).toInt());
            options.ffprobe = false;
        } else if (arg == QLatin1String("--skip-ffprobe")) {
            options.ffprobe = false;
        } else if (arg == QLatin1String("--clips") && i + 1 < args.size()) {
            options.clips = args.at(++i);
        } else {
            options.count = std::max(1, arg.toInt());
        }
    }
    if (options.clips.isEmpty()) {
        options.clips = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                            .filePath(QStringLiteral("orlamo-bench-clips"));
    }
    return options;
}

bool run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Source clips of 1 to 5 seconds with a title, made once; the files of the run are copies.
std::optional<QList<QUrl>> prepareClips(const QString& folder, int count)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        return std::nullopt;
    }
    constexpr int Sources = 5;
    for (int s = 0; s < Sources; ++s) {
        const QString source = dir.filePath(QStringLiteral("source-%1.mp4").arg(s));
        if (QFile::exists(source)) {
            continue;
        }
        const QString seconds = QString::number(s + 1);
        if (!run(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=10:duration=" + seconds,
                  "-f", "lavfi", "-i", "sine=duration=" + seconds, "-c:v", "libx264", "-preset", "ultrafast",
                  "-c:a", "aac", "-shortest", "-metadata", "title=Clip " + seconds, source + ".part.mp4"})
            || !QFile::rename(source + ".part.mp4", source)) {
            return std::nullopt;
        }
    }
    QList<QUrl> urls;
    urls.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString file = dir.filePath(QStringLiteral("clip-%1.mp4").arg(i, 5, 10, QLatin1Char('0')));
        if (!QFile::exists(file)
            && !QFile::copy(dir.filePath(QStringLiteral("source-%1.mp4").arg(i % Sources)), file)) {
            return std::nullopt;
        }
        urls << QUrl::fromLocalFile(file);
    }
    return urls;
}

int countWithDuration(const orlamo::state::PlaylistState& playlist)
{
    int found = 0;
    for (const auto& entry : playlist.entries()) {
        if (entry && entry->metadata(orlamo::ui::PlaylistMetadata::TrackLength).isValid()) {
            ++found;
        }
    }
    return found;
}

double ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

const char* Scene = R"(
import QtQuick
import QtQuick.Window
import Orlamo.Main

Window {
    width: 800
    height: 900
    visible: true
    title: "Playlist view benchmark"
    readonly property PlayerState player: OrlamoState.players.getPlayerById(OrlamoState.players.addPlayer())

    Playlist {
        id: playlistView
        anchors.fill: parent
        playerState: player
        Component.onCompleted: if (benchInFlight > 0) logic.maxQueriesInFlight = benchInFlight
    }
    // Keeps frames coming, so that every gap between them is the GUI thread held up.
    Rectangle {
        width: 20; height: 20; color: "red"
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
}
)";

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir isolated;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(isolated.path()));
    // The view logs a line per unknown metadata key of every file; the figures are not about that.
    // Rules given by the caller come last and win (qt.qml.gc.statistics=true shows each garbage
    // collection; with QT_MESSAGE_PATTERN="%{time boot} %{message}" its time matches the stalls').
    QByteArray rules = "orlamo.*.warning=false;orlamo.*.debug=false;qt.multimedia.*=false";
    if (const QByteArray own = qgetenv("QT_LOGGING_RULES"); !own.isEmpty()) {
        rules += ";" + own;
    }
    qputenv("QT_LOGGING_RULES", rules);
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    const Options options = parse(args);
    // As the program's main does: the scan's decoders get the program's thread cap.
    orlamo::PlaybackTuning::apply();
    orlamo::Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);

    fmt::print("Preparing {} clips in {}\n", options.count, options.clips.toStdString());
    std::fflush(stdout);
    const std::optional<QList<QUrl>> urls = prepareClips(options.clips, options.idleOnly > 0 ? 1 : options.count);
    if (!urls) {
        fmt::print(stderr, "Could not make the clips (is ffmpeg installed?)\n");
        return 1;
    }

    int result = 0;
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty(QStringLiteral("benchInFlight"), options.inFlight);
        engine.loadData(Scene);
        auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        if (window == nullptr) {
            fmt::print(stderr, "The scene did not load\n");
            return 1;
        }
        auto* player = qvariant_cast<orlamo::state::PlayerState*>(window->property("player"));
        if (player == nullptr) {
            fmt::print(stderr, "The scene has no player\n");
            return 1;
        }
        orlamo::state::PlaylistState* playlist = player->playlist();

        Clock::time_point added;
        // Frames: the gap before each one, from when the scan starts until it ends.
        bool measuring = false;
        Clock::time_point lastFrame = Clock::now();
        Clock::duration longestGap{};
        Clock::duration firstFrame{};
        // The same window with nothing to do, for the machine's own hiccups.
        bool idle = false;
        Clock::duration idleGap{};
        int idleFrames = 0;
        // Every stall over the goal: when it began after the adding, and how long it was.
        std::vector<std::pair<double, double>> stalls;
        // Gaps near the goal as well: on a quiet machine a cause of stalls shows as gaps that are
        // long but under it. The longest ones keep when they ended on the monotonic clock.
        std::vector<Clock::duration> gaps;
        std::vector<std::pair<Clock::duration, Clock::time_point>> longest;
        int frames = 0;
        QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
            const Clock::time_point now = Clock::now();
            if (idle) {
                idleGap = std::max(idleGap, now - lastFrame);
                ++idleFrames;
            }
            if (measuring && frames == 0 && firstFrame == Clock::duration{}) {
                firstFrame = now - lastFrame;
            } else if (measuring) {
                longestGap = std::max(longestGap, now - lastFrame);
                ++frames;
                if (now - lastFrame > std::chrono::milliseconds(50)) {
                    stalls.push_back({ms(lastFrame - added), ms(now - lastFrame)});
                }
                gaps.push_back(now - lastFrame);
                longest.push_back({now - lastFrame, now});
                std::sort(longest.begin(), longest.end(), std::greater<>());
                if (longest.size() > 10) {
                    longest.pop_back();
                }
            }
            lastFrame = now;
        });

        Clock::duration addTime{};
        Clock::duration allDurations{};
        // The rows before this one all have their duration. The scan goes down the list, so the
        // poll looks at a few rows each time: counting all of them every 20 ms held the window's
        // thread for milliseconds at 10,000 rows and took part in the stalls it measures.
        int settledRows = 0;
        int lastCount = -1;
        Clock::time_point lastFullCount;
        Clock::time_point lastProgress;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, window, [&] {
            const auto& entries = playlist->entries();
            const int before = settledRows;
            while (settledRows < entries.size() && entries.at(settledRows)
                   && entries.at(settledRows)->metadata(orlamo::ui::PlaylistMetadata::TrackLength).isValid()) {
                ++settledRows;
            }
            const Clock::time_point now = Clock::now();
            if (settledRows != before) {
                lastProgress = now;
            } else if (now - lastFullCount > std::chrono::seconds(1)) {
                lastFullCount = now;
                // A row that never gets its duration holds the count up: count them all, once a
                // second, to tell whether the others still arrive.
                if (const int have = countWithDuration(*playlist); have != lastCount) {
                    lastCount = have;
                    lastProgress = now;
                }
            }
            const bool done = settledRows == options.count;
            if (done || now - lastProgress > std::chrono::seconds(120)) {
                allDurations = now - added;
                measuring = false;
                poll.stop();
                QCoreApplication::exit(done ? 0 : 3);
            }
        });

        // Let the window show and settle with one entry scanned (the first rows and the first media
        // load of a run pay for loading code once), then add everything in one drop.
        const QUrl warmUp = QUrl::fromLocalFile(QDir(options.clips).filePath(QStringLiteral("source-0.mp4")));
        QTimer::singleShot(500, window, [&] { playlist->addFiles(0, {warmUp}); });
        QTimer settle;
        settle.setInterval(200);
        QObject::connect(&settle, &QTimer::timeout, window, [&] {
            if (countWithDuration(*playlist) < 1) {
                return;
            }
            settle.stop();
            playlist->removeEntry(0);
            if (options.idleOnly > 0) {
                QTimer::singleShot(500, window, [&] {
                    added = Clock::now();
                    lastFrame = added;
                    firstFrame = Clock::duration{1};
                    measuring = true;
                });
                QTimer::singleShot(500 + options.idleOnly * 1000, window, [&] {
                    measuring = false;
                    QCoreApplication::exit(0);
                });
                return;
            }
            QTimer::singleShot(500, window, [&] {
                lastFrame = Clock::now();
                idle = true;
            });
            QTimer::singleShot(10500, window, [&] {
                idle = false;
                const Clock::time_point before = Clock::now();
                playlist->addFiles(0, *urls);
                added = Clock::now();
                addTime = added - before;
                lastFrame = added;
                lastProgress = added;
                measuring = true;
                poll.start();
            });
        });
        settle.start();
        result = QCoreApplication::exec();

        if (options.idleOnly > 0) {
            fmt::print("idle window only, {} s\n", options.idleOnly);
        } else {
            fmt::print("entries: {}\n", playlist->count());
            fmt::print("longest frame stall of the idle window over 10 s before adding: {:.1f} ms over {} frames\n",
                       ms(idleGap), idleFrames);
            fmt::print("adding the files held the window: {:.0f} ms\n", ms(addTime));
            fmt::print("first frame after adding (the new rows laid out): {:.1f} ms\n", ms(firstFrame));
        }
        fmt::print("longest frame stall while the scan ran, after that frame: {:.1f} ms over {} frames\n",
                   ms(longestGap), frames);
        fmt::print("frame stalls over 50 ms: {}", stalls.size());
        for (std::size_t i = 0; i < std::min<std::size_t>(stalls.size(), 10); ++i) {
            fmt::print("{} {:.0f} ms at {:.0f} ms", i == 0 ? ":" : ",", stalls[i].second, stalls[i].first);
        }
        fmt::print("\n");
        fmt::print("frame gaps over 25 / 33 / 40 / 50 ms:");
        for (const int limit : {25, 33, 40, 50}) {
            fmt::print(" {}", std::count_if(gaps.begin(), gaps.end(),
                                            [&](Clock::duration gap) { return gap > std::chrono::milliseconds(limit); }));
        }
        if (!gaps.empty()) {
            std::sort(gaps.begin(), gaps.end());
            fmt::print("; median {:.1f} ms, 99.9th percentile {:.1f} ms", ms(gaps[gaps.size() / 2]),
                       ms(gaps[gaps.size() * 999 / 1000]));
        }
        fmt::print("\nlongest gaps (ms, ended at monotonic s, after adding s):");
        for (const auto& [gap, end] : longest) {
            fmt::print(" {:.1f}@{:.3f}/{:.1f}", ms(gap), std::chrono::duration<double>(end.time_since_epoch()).count(),
                       std::chrono::duration<double>(end - added).count());
        }
        fmt::print("\n");
        if (options.idleOnly == 0) {
            fmt::print("all durations arrived after: {:.1f} s ({} of {} entries have one)\n",
                       ms(allDurations) / 1000.0, countWithDuration(*playlist), options.count);
        }
        std::fflush(stdout);
    }

    if (options.ffprobe) {
        const Clock::time_point start = Clock::now();
        int failed = 0;
        for (const QUrl& url : *urls) {
            if (!run(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration:format_tags=title",
                                                  "-of", "json", url.toLocalFile()})) {
                ++failed;
            }
        }
        fmt::print("ffprobe one file after another: {:.1f} s ({} failed)\n", ms(Clock::now() - start) / 1000.0, failed);
    }

    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}
