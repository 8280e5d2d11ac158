// Times opening a session document of 20 players with 5,000 entries each into the live state and
// saving it back, through the roads that File > Open and File > Save As take: the request from
// the application state, reading and parsing the file, checking the records, building every
// player and entry (each file classified with a look at the disk), and back: the state written
// into the record, the JSON text made and the file written. bench/run.py times jq reading,
// pretty-printing and writing the same file as the anchor.
//
// Usage: bench_session_state <session.orlamo> <saved.orlamo> <expected entries>

#include "BenchReport.h"

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "data/state/OrlamoState.h"
#include "data/state/PlayerState.h"
#include "data/state/PlayersListState.h"
#include "data/state/PlaylistState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <fmt/format.h>

#include <memory>

namespace
{

// Runs the event loop until the signal has come and the requests it queued are done.
template<typename Signal>
bool waitFor(const orlamo::state::OrlamoState* state, Signal signal)
{
    QEventLoop loop;
    bool arrived = false;
    // Queued after the application object's own receiver, so it runs once that has run.
    QObject::connect(state, signal, &loop, [&] { arrived = true; loop.quit(); }, Qt::QueuedConnection);
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    return arrived;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fmt::print(stderr, "usage: bench_session_state <session.orlamo> <saved.orlamo> <expected entries>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QUrl source = QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    const QUrl target = QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
    const int expected = std::atoi(argv[3]);
    orlamo::Orlamo* app = orlamo::OrlamoBooter::createApp(argc, argv);
    int result = 0;
    {
        auto state = std::make_unique<orlamo::state::OrlamoState>();
        QElapsedTimer timer;
        timer.start();
        state->openSession(source);
        const bool opened = waitFor(state.get(), &orlamo::state::OrlamoState::sessionLoaded);
        const double open = double(timer.nsecsElapsed()) / 1e9;

        int entries = 0;
        for (const auto& player : state->players()->players()) {
            entries += player->playlist()->count();
        }
        timer.restart();
        state->saveSessionAs(target);
        const bool saved = waitFor(state.get(), &orlamo::state::OrlamoState::saveSessionComplete);
        const double save = double(timer.nsecsElapsed()) / 1e9;
        if (!opened || !saved || entries != expected || QFileInfo(target.toLocalFile()).size() == 0) {
            fmt::print(stderr, "open {} save {}: {} of {} entries\n", opened, saved, entries, expected);
            result = 1;
        }
        orlamo::bench::printFigures({{"open", open}, {"save", save}, {"entries", entries}});
    }
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}
