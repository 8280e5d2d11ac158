// Times single-row edits of a long playlist next to QStandardItemModel doing the same in the same
// run: one insert and one removal at the top, in the middle and at the end of a 100,000-entry
// playlist (medians of many), and removing 1,000 and 10,000 entries one by one from the top
// (medians of five), each with the release of the removed entries that the event loop then does.
// A view is simulated as a QML list view would watch: the entries of the first 40 rows have a
// receiver of their track number, so they are renumbered at once on every edit.
//
// Prints one JSON object with the figures in milliseconds.

#include "BenchReport.h"

#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistEntryList.h"
#include "data/state/PlaylistState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStandardItemModel>
#include <QUrl>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using orlamo::state::PlaylistEntry;
using orlamo::state::PlaylistEntryList;
using orlamo::state::PlaylistState;

namespace
{

constexpr int Size = 100'000;
constexpr int Visible = 40;
constexpr int SingleEdits = 201;
constexpr int Rounds = 5;

QUrl urlOf(int i)
{
    return QUrl::fromLocalFile(QStringLiteral("/media/clips/clip-%1.mp4").arg(i));
}

// What the event loop does after an edit: every posted event, the deferred deletions included.
void releaseDeleted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double milliseconds(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Ours
{
    PlaylistState playlist;
    int received = 0;

    explicit Ours(int size)
    {
        PlaylistEntryList list;
        list.reserve(size);
        for (int i = 0; i < size; ++i) {
            list << QPointer<PlaylistEntry>(new PlaylistEntry(nullptr, urlOf(i), QString(), {}));
        }
        playlist.moveEntriesFrom(list);
        for (int row = 0; row < Visible; ++row) {
            QObject::connect(playlist.entries().at(row).data(), &PlaylistEntry::trackNumberChanged,
                             [this](int) { ++received; });
        }
    }
    void insert(int row) { playlist.addEntry(row, QPointer<PlaylistEntry>(new PlaylistEntry(nullptr, urlOf(-1), QString(), {}))); }
    void remove(int row)
    {
        playlist.removeEntry(row);
        releaseDeleted();
    }
    bool correct() const
    {
        const auto& entries = playlist.entries();
        for (int row = 0; row < entries.size(); row += 997) {
            if (entries.at(row)->trackNumber() != row + 1) {
                return false;
            }
        }
        return entries.isEmpty() || entries.last()->trackNumber() == entries.size();
    }
};

struct Anchor
{
    QStandardItemModel model;

    explicit Anchor(int size)
    {
        QList<QStandardItem*> items;
        items.reserve(size);
        for (int i = 0; i < size; ++i) {
            items << new QStandardItem(urlOf(i).toString());
        }
        model.insertColumn(0, items);
    }
    void insert(int row) { model.insertRow(row, new QStandardItem(urlOf(-1).toString())); }
    void remove(int row) { model.removeRow(row); }
};

template<typename Model>
std::pair<double, double> singleEdits(Model& model, int row)
{
    std::vector<double> inserts;
    std::vector<double> removals;
    for (int i = 0; i < SingleEdits; ++i) {
        inserts.push_back(milliseconds([&] { model.insert(row); }));
        removals.push_back(milliseconds([&] { model.remove(row); }));
    }
    return {median(inserts), median(removals)};
}

template<typename Model>
double removeFromTop(int count)
{
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        Model model(Size);
        times.push_back(milliseconds([&] {
            for (int i = 0; i < count; ++i) {
                model.remove(0);
            }
        }));
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<orlamo::Orlamo> app(orlamo::OrlamoBooter::createApp(argc, argv));
    int failures = 0;
    double edits[2][3][2] = {};
    {
        Ours ours(Size);
        Anchor anchor(Size);
        const int rows[3] = {0, Size / 2, Size};
        for (int where = 0; where < 3; ++where) {
            const auto [insert, removal] = singleEdits(ours, rows[where]);
            edits[0][where][0] = insert;
            edits[0][where][1] = removal;
            const auto [anchorInsert, anchorRemoval] = singleEdits(anchor, rows[where]);
            edits[1][where][0] = anchorInsert;
            edits[1][where][1] = anchorRemoval;
        }
        if (!ours.correct() || ours.received == 0) {
            fmt::print(stderr, "track numbers wrong after single edits\n");
            ++failures;
        }
    }
    const double ours1k = removeFromTop<Ours>(1'000);
    const double ours10k = removeFromTop<Ours>(10'000);
    const double anchor1k = removeFromTop<Anchor>(1'000);
    const double anchor10k = removeFromTop<Anchor>(10'000);
    orlamo::bench::printFigures({
        {"insert_top", edits[0][0][0]},    {"insert_top_anchor", edits[1][0][0]},
        {"remove_top", edits[0][0][1]},    {"remove_top_anchor", edits[1][0][1]},
        {"insert_middle", edits[0][1][0]}, {"insert_middle_anchor", edits[1][1][0]},
        {"remove_middle", edits[0][1][1]}, {"remove_middle_anchor", edits[1][1][1]},
        {"insert_end", edits[0][2][0]},    {"insert_end_anchor", edits[1][2][0]},
        {"remove_end", edits[0][2][1]},    {"remove_end_anchor", edits[1][2][1]},
        {"remove_1k", ours1k},             {"remove_1k_anchor", anchor1k},
        {"remove_10k", ours10k},           {"remove_10k_anchor", anchor10k},
    });
    using namespace std::chrono_literals;
    if (!app->shutdown(5s)) {
        (void)app.release();
    }
    return failures == 0 ? 0 : 1;
}
