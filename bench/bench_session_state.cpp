// Times a session going into the live state and back: 5,000 entries per player, at 5, 10 and 20
// players, so that linear growth shows as a steady time per player. Load is OrlamoState::loadSession
// (players built, every entry through the file discrimination), save is syncStateToSession (every
// player, window, playlist and options written into a fresh record). Prints one line per size.

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "data/session/Player.h"
#include "data/session/PlaylistEntry.h"
#include "data/session/Session.h"
#include "data/state/OrlamoState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int EntriesPerPlayer = 5'000;

// The media files do not exist: the discrimination then decides by name alone, so the figures are
// those of the state and not of the disk.
orlamo::session::Session makeSession(int players)
{
    std::vector<orlamo::session::PlaylistEntry> entries;
    entries.reserve(EntriesPerPlayer);
    for (int i = 0; i < EntriesPerPlayer; ++i) {
        orlamo::session::PlaylistEntry entry;
        entry.url(fmt::format("media/clip-{}.mp4", i));
        entry.loops(i % 3);
        entries.push_back(entry);
    }
    std::vector<orlamo::session::Player> records;
    for (int p = 0; p < players; ++p) {
        orlamo::session::Player record;
        record.name(fmt::format("Player {}", p + 1));
        record.playlist(entries);
        record.shuffle(p % 2 == 0);
        records.push_back(record);
    }
    orlamo::session::Session session;
    session.players(records);
    session.globalVolume(0.5);
    return session;
}

std::size_t entryCount(const orlamo::session::Session& session)
{
    std::size_t count = 0;
    for (const orlamo::session::Player& player : session.players()) {
        count += player.playlist().size();
    }
    return count;
}

void releaseDeleted()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    orlamo::Orlamo* app = orlamo::OrlamoBooter::createApp(argc, argv);
    int result = 0;
    {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            return 1;
        }
        app->setWorkingDirectory(dir.path());
        auto state = std::make_unique<orlamo::state::OrlamoState>();

        // Reads the MIME mapping once, so that it is not part of the figures.
        state->loadSession(makeSession(1));

        constexpr int runs = 3;
        for (const int players : {5, 10, 20}) {
            const orlamo::session::Session session = makeSession(players);
            double bestLoad = std::numeric_limits<double>::max();
            double bestSave = std::numeric_limits<double>::max();
            for (int run = 0; run < runs; ++run) {
                releaseDeleted();
                QElapsedTimer timer;
                timer.start();
                state->loadSession(session);
                bestLoad = std::min(bestLoad, double(timer.nsecsElapsed()) / 1e6);

                orlamo::session::Session saved;
                timer.restart();
                state->syncStateToSession(&saved);
                bestSave = std::min(bestSave, double(timer.nsecsElapsed()) / 1e6);
                if (entryCount(saved) != entryCount(session)) {
                    fmt::print(stderr, "expected {} entries back, got {}\n", entryCount(session), entryCount(saved));
                    result = 1;
                }
            }
            fmt::print("{} players, {} entries: load {:.1f} ms, save {:.1f} ms ({:.2f} / {:.2f} ms per player)\n",
                       players, players * EntriesPerPlayer, bestLoad, bestSave, bestLoad / players,
                       bestSave / players);
        }
        state.reset();
        releaseDeleted();
    }
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}
