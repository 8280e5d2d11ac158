// Times the metadata scanner as the playlist view uses it.
//
// Usage: bench_scanner all <folder> <count>: asks for clip-0.mp4 to clip-<count - 1>.mp4 of the
//          folder at once and waits for every answer (bench/run.py measures the peak memory);
//        bench_scanner one <warm-up clip> <clip>: after one request to start the media framework,
//          times one request for the clip.

#include "BenchReport.h"

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "core/PlaybackTuning.h"
#include "media/MediaMetaScanner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <fmt/format.h>

#include <memory>

using orlamo::media::MediaMetaScanner;
using orlamo::media::MediaMetaScannerQuery;

namespace
{

// Asks for every URL at once; true when each got its answer, and how many failed.
bool scan(MediaMetaScanner& scanner, const QList<QUrl>& urls, int& failures)
{
    QEventLoop loop;
    qsizetype answers = 0;
    failures = 0;
    const auto answered = [&] {
        if (++answers == urls.size()) {
            loop.quit();
        }
    };
    QObject::connect(&scanner, &MediaMetaScanner::fileMetadataLoaded, &loop, answered);
    QObject::connect(&scanner, &MediaMetaScanner::fileMetadataLoadFailed, &loop, [&] {
        ++failures;
        answered();
    });
    QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
    for (const QUrl& url : urls) {
        scanner.loadFileMetadata(url);
    }
    if (answers < urls.size()) {
        loop.exec();
    }
    return answers == urls.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fmt::print(stderr, "usage: bench_scanner all <folder> <count> | one <warm-up clip> <clip>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString first = QString::fromLocal8Bit(argv[2]);
    const QString second = QString::fromLocal8Bit(argv[3]);
    // As the program's main does: the scanner's decoders get the program's thread cap.
    orlamo::PlaybackTuning::apply();
    std::unique_ptr<orlamo::Orlamo> app(orlamo::OrlamoBooter::createApp(argc, argv));
    int result = 0;
    {
        // BENCH_SCANNER_JOBS tries other pool sizes.
        const int jobs = qEnvironmentVariableIntValue("BENCH_SCANNER_JOBS");
        MediaMetaScanner scanner(nullptr, MediaMetaScanner::DefaultJobTimeLimit,
                                 jobs > 0 ? jobs : MediaMetaScanner::DefaultMaxConcurrentJobs);
        int failures = 0;
        QList<QUrl> urls;
        if (mode == QLatin1String("all")) {
            for (int i = 0; i < second.toInt(); ++i) {
                urls << QUrl::fromLocalFile(QDir(first).absoluteFilePath(QStringLiteral("clip-%1.mp4").arg(i)));
            }
        } else {
            if (!scan(scanner, {QUrl::fromLocalFile(QDir().absoluteFilePath(first))}, failures) || failures != 0) {
                fmt::print(stderr, "warm-up failed\n");
                return 1;
            }
            urls << QUrl::fromLocalFile(QDir().absoluteFilePath(second));
        }
        QElapsedTimer timer;
        timer.start();
        const bool complete = scan(scanner, urls, failures);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!complete || failures != 0) {
            fmt::print(stderr, "{} answers missing or failed: {}\n", complete ? "no" : "some", failures);
            result = 1;
        }
        orlamo::bench::printFigures({{"seconds", seconds}, {"files", double(urls.size())}});
    }
    using namespace std::chrono_literals;
    if (!app->shutdown(5s)) {
        (void)app.release();
    }
    return result;
}
