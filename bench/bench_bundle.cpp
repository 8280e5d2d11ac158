// Times exporting a session whose media total more than 1 GiB as a bundle, and opening
// (extracting) that bundle, each next to a plain copy of the same bytes made in the same run
// (QFile::copy). The two sides run in turn, five rounds; prints the best and the median time of
// each and the ratios of the bundle's throughput to the copy's (the goal is at least 0.8).
//
// Usage: bench_bundle [folder]   (the data goes to a temporary folder inside it, removed at the end)

#include "bundle/ArchivePacker.h"
#include "bundle/ArchiveUnpacker.h"
#include "data/session/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace
{

constexpr qint64 MiB = 1024 * 1024;
constexpr int MediaFiles = 9;
constexpr qint64 MediaFileSize = 120 * MiB; // 1080 MiB in all
constexpr int Runs = 5;

bool writeMedia(const QString& path, quint32 seed)
{
    QByteArray block(8 * MiB, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (qint64 written = 0; written < MediaFileSize; written += block.size()) {
        block[0] = char(written / block.size()); // no two blocks alike
        if (file.write(block) != block.size()) {
            return false;
        }
    }
    return true;
}

struct Timing
{
    double best = std::numeric_limits<double>::max();
    std::vector<double> all;
    double median() const
    {
        std::vector<double> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? -1 : sorted[sorted.size() / 2];
    }
};

struct Step
{
    std::function<bool()> prepare;
    std::function<bool()> run;
    Timing timing;
};

// Runs the steps in turn, round after round, so that both sides of a comparison meet the same
// conditions; each run starts with no dirty pages left by the one before.
bool measure(std::vector<Step*> steps)
{
    for (int round = 0; round < Runs; ++round) {
        for (Step* step : steps) {
            if (!step->prepare()) {
                return false;
            }
            ::sync();
            QElapsedTimer timer;
            timer.start();
            if (!step->run()) {
                return false;
            }
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            step->timing.all.push_back(seconds);
            step->timing.best = std::min(step->timing.best, seconds);
        }
    }
    return true;
}

void report(const char* what, qint64 bytes, const Timing& timing)
{
    fmt::print("{:<28} {:8.1f} MiB: best {:6.3f} s = {:7.1f} MiB/s, median {:6.3f} s = {:7.1f} MiB/s\n", what,
               double(bytes) / MiB, timing.best, double(bytes) / MiB / timing.best, timing.median(),
               double(bytes) / MiB / timing.median());
}

void ratio(const char* what, const Timing& copy, const Timing& bundle)
{
    fmt::print("{} ratio: best {:.2f}, median {:.2f} (goal >= 0.80)\n", what, copy.best / bundle.best,
               copy.median() / bundle.median());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // One line per entry would only slow the figures down.
    QLoggingCategory::setFilterRules(QStringLiteral("orlamo.*.debug=false"));
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QTemporaryDir dir(base + QStringLiteral("/bench_bundle-XXXXXX"));
    if (!dir.isValid()) {
        fmt::print(stderr, "cannot make a temporary folder in {}\n", base.toStdString());
        return 1;
    }
    const QString mediaDir = dir.filePath(QStringLiteral("media"));
    const QString copyDir = dir.filePath(QStringLiteral("copy"));
    const QString openDir = dir.filePath(QStringLiteral("open"));
    const QString bundle = dir.filePath(QStringLiteral("Bench.orbundle"));
    const QString bundleCopy = dir.filePath(QStringLiteral("copy.orbundle"));
    QDir().mkpath(mediaDir);

    std::vector<orlamo::session::PlaylistEntry> playlist;
    QStringList media;
    for (int i = 0; i < MediaFiles; ++i) {
        const QString path = mediaDir + QStringLiteral("/clip%1.mp4").arg(i);
        if (!writeMedia(path, quint32(i + 1))) {
            fmt::print(stderr, "cannot write {}\n", path.toStdString());
            return 1;
        }
        media << path;
        orlamo::session::PlaylistEntry entry;
        entry.url(path.toStdString());
        playlist.push_back(entry);
    }
    orlamo::session::Player player;
    player.playlist(playlist);
    orlamo::session::Session session;
    session.players({player});
    const qint64 mediaBytes = qint64(MediaFiles) * MediaFileSize;
    fmt::print("media: {} files, {:.1f} MiB, in {}\n", MediaFiles, double(mediaBytes) / MiB, dir.path().toStdString());

    const auto emptyFolder = [](const QString& folder) {
        return QDir(folder).removeRecursively() && QDir().mkpath(folder);
    };
    const auto removeFile = [](const QString& path) { return !QFileInfo::exists(path) || QFile::remove(path); };

    Step copyMedia{[&] { return emptyFolder(copyDir); },
                   [&] {
                       for (const QString& path : std::as_const(media)) {
                           if (!QFile::copy(path, copyDir + "/" + QFileInfo(path).fileName())) {
                               return false;
                           }
                       }
                       return true;
                   }};
    Step exportBundle{[&] { return removeFile(bundle) && emptyFolder(copyDir); },
                      [&] {
                          orlamo::bundle::ArchivePacker packer(QUrl::fromLocalFile(bundle));
                          return packer.pack(session, std::stop_source().get_token());
                      }};
    if (!measure({&copyMedia, &exportBundle})) {
        fmt::print(stderr, "copy or export failed\n");
        return 1;
    }
    report("copy media (QFile::copy)", mediaBytes, copyMedia.timing);
    report("export bundle", mediaBytes, exportBundle.timing);
    ratio("export", copyMedia.timing, exportBundle.timing);

    const qint64 bundleBytes = QFileInfo(bundle).size();
    Step copyBundle{[&] { return removeFile(bundleCopy) && emptyFolder(openDir); },
                    [&] { return QFile::copy(bundle, bundleCopy); }};
    Step openBundle{[&] { return removeFile(bundleCopy) && emptyFolder(openDir); },
                    [&] {
                        orlamo::bundle::ArchiveUnpacker unpacker(QUrl::fromLocalFile(bundle));
                        unpacker.unpack(QDir(openDir), std::stop_source().get_token());
                        return true;
                    }};
    if (!measure({&copyBundle, &openBundle})) {
        fmt::print(stderr, "copy or open failed\n");
        return 1;
    }
    report("copy bundle (QFile::copy)", bundleBytes, copyBundle.timing);
    report("open bundle", bundleBytes, openBundle.timing);
    ratio("open", copyBundle.timing, openBundle.timing);
    return 0;
}
