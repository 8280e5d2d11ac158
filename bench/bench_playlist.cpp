// Times one playlist through its roads at 25,000, 50,000 and 100,000 entries: one batch, files in
// one drop and one by one through the file discrimination, a batch inserted at the top, removal
// of every entry (last first, the order in which a removal renumbers nothing) with the release of
// the removed entries, clearing, saving to the player record and loading it back. Prints one line
// per step and size, the best of three runs: entries, milliseconds, entries per second. Linear
// growth shows as a rate that stays the same from size to size.

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "data/session/Player.h"
#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistEntryList.h"
#include "data/state/PlaylistState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using orlamo::state::PlaylistEntry;
using orlamo::state::PlaylistEntryList;
using orlamo::state::PlaylistState;

namespace
{

struct Step
{
    std::string name;
    int entries = 0;
    double milliseconds = 0.0;
};

// The files do not exist: the discrimination then decides by name alone, so the figures are those
// of the playlist and not of the disk.
QList<QUrl> mediaUrls(const QString& folder, int count)
{
    QList<QUrl> urls;
    urls.reserve(count);
    for (int i = 0; i < count; ++i) {
        urls << QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("media/clip-%1.mp4").arg(i)));
    }
    return urls;
}

PlaylistEntryList makeEntries(const QList<QUrl>& urls)
{
    PlaylistEntryList list;
    list.reserve(urls.size());
    for (const QUrl& url : urls) {
        list << QPointer<PlaylistEntry>(new PlaylistEntry(nullptr, url, QString(), {}));
    }
    return list;
}

void releaseDeleted()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Run
{
public:
    std::vector<Step> steps;
    bool ok = true;

    void time(const char* name, int entries, const std::function<void()>& step)
    {
        QElapsedTimer timer;
        timer.start();
        step();
        steps.push_back({name, entries, double(timer.nsecsElapsed()) / 1e6});
    }

    void expect(bool condition, const char* what)
    {
        if (!condition) {
            fmt::print(stderr, "unexpected result: {}\n", what);
            ok = false;
        }
    }
};

Run run(const QString& folder, int size)
{
    Run result;
    const QList<QUrl> urls = mediaUrls(folder, size);

    {
        PlaylistState playlist;
        PlaylistEntryList list = makeEntries(urls);
        result.time("batch (append)", size, [&] { playlist.moveEntriesFrom(list); });
        result.expect(playlist.count() == size, "batch");
        PlaylistEntryList top = makeEntries(urls);
        result.time("batch at the top", size, [&] { playlist.moveEntriesFrom(top, 0); });
        result.expect(playlist.count() == 2 * size, "batch at the top");
        result.time("clear (after the top)", 2 * size, [&] {
            playlist.clearAll();
            releaseDeleted();
        });
    }
    {
        PlaylistState playlist;
        result.time("files (one drop)", size, [&] { playlist.addFiles(0, urls); });
        result.expect(playlist.count() == size, "files (one drop)");
    }
    releaseDeleted();

    PlaylistState playlist;
    result.time("files (one by one)", size, [&] {
        for (const QUrl& url : urls) {
            playlist.addFile(url);
        }
    });
    result.expect(playlist.count() == size, "files (one by one)");

    orlamo::session::Player record;
    result.time("save to record", size, [&] { playlist.saveSession(&record); });
    result.expect(record.playlist().size() == static_cast<std::size_t>(size), "save to record");

    result.time("remove (last first)", size, [&] {
        while (playlist.count() > 0) {
            playlist.removeEntry(playlist.count() - 1);
        }
    });
    result.time("release removed", size, [&] { releaseDeleted(); });

    result.time("load from record", size, [&] { playlist.loadSession(record); });
    result.expect(playlist.count() == size, "load from record");
    result.time("clear", size, [&] {
        playlist.clearAll();
        releaseDeleted();
    });
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The file discrimination is the application's; the program's logging configuration keeps its
    // per-file debug lines quiet.
    std::unique_ptr<orlamo::Orlamo> app(orlamo::OrlamoBooter::createApp(argc, argv));
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return 1;
    }
    app->setWorkingDirectory(dir.path());

    // Reads the MIME mapping once, so that it is not part of the figures.
    {
        PlaylistState warmUp;
        warmUp.addFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("warm-up.mp4"))));
    }

    constexpr int runs = 3;
    for (const int size : {25'000, 50'000, 100'000}) {
        std::vector<Step> best;
        for (int i = 0; i < runs; ++i) {
            Run result = run(dir.path(), size);
            if (!result.ok) {
                return 1;
            }
            if (best.empty()) {
                best = std::move(result.steps);
                continue;
            }
            for (std::size_t s = 0; s < best.size(); ++s) {
                best[s].milliseconds = std::min(best[s].milliseconds, result.steps[s].milliseconds);
            }
        }
        for (const Step& step : best) {
            fmt::print("{:<24} {:>7} entries {:>10.1f} ms {:>12.0f} entries/s\n", step.name, step.entries,
                       step.milliseconds, step.entries / (step.milliseconds / 1000.0));
        }
        fmt::print("\n");
    }
    return 0;
}
