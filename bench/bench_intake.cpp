// Times adding one M3U8 playlist to a player's playlist, the way a drop of the file does
// (PlaylistState::addFiles): reading the list, classifying every track by its MIME type with a
// look at the disk, and making and adopting the entries. Run once with a one-line list and once
// with the long one, the difference is what the long list costs; bench/run.py measures the peak
// memory of both runs from outside.
//
// Usage: bench_intake <list.m3u8> <expected entries>

#include "BenchReport.h"

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "data/state/PlaylistState.h"

#include <QElapsedTimer>
#include <QUrl>

#include <fmt/format.h>

#include <memory>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fmt::print(stderr, "usage: bench_intake <list.m3u8> <expected entries>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QUrl list = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
    const int expected = std::atoi(argv[2]);
    std::unique_ptr<orlamo::Orlamo> app(orlamo::OrlamoBooter::createApp(argc, argv));
    {
        orlamo::state::PlaylistState playlist;
        QElapsedTimer timer;
        timer.start();
        playlist.addFiles(0, {list});
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (playlist.count() != expected) {
            fmt::print(stderr, "expected {} entries, got {}\n", expected, playlist.count());
            return 1;
        }
        orlamo::bench::printFigures({{"seconds", seconds}, {"entries", playlist.count()}});
    }
    using namespace std::chrono_literals;
    if (!app->shutdown(5s)) {
        (void)app.release();
    }
    return 0;
}
