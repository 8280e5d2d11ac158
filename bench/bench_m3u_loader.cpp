// Times turning an M3U8 playlist into playlist entries through the file discrimination, for
// 10,000 and 100,000 entries. Prints one line per size: entries, milliseconds, entries per second.

#include "loaders/Loaders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace
{

bool writePlaylist(const QString& path, int entries)
{
    QByteArray text = "#EXTM3U\n";
    text.reserve(entries * 48);
    for (int i = 0; i < entries; ++i) {
        text += fmt::format("#EXTINF:{},Title {}\nmedia/clip-{}.mp4\n", i % 7200, i, i).c_str();
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

int main(int argc, char** argv)
{
    // The program's logging configuration keeps the loaders' per-entry debug lines quiet.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_CONF")) {
        qputenv("QT_LOGGING_CONF", ":/conf/qtlogging.ini");
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return 1;
    }
    orlamo::Loaders loaders(dir.path());
    orlamo::FileDiscriminator& discriminator = loaders.getFileDiscriminator();

    // Reads the MIME mapping once, so that it is not part of the figures.
    const QString warmUp = dir.filePath(QStringLiteral("warm-up.m3u8"));
    if (!writePlaylist(warmUp, 10)) {
        return 1;
    }
    qDeleteAll(discriminator.getPlaylistEntriesForFile(QUrl::fromLocalFile(warmUp)));

    constexpr int runs = 3;
    for (const int size : {10'000, 100'000}) {
        const QString path = dir.filePath(QStringLiteral("list-%1.m3u8").arg(size));
        if (!writePlaylist(path, size)) {
            return 1;
        }
        double best = std::numeric_limits<double>::max();
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const orlamo::state::PlaylistEntryList entries = discriminator.getPlaylistEntriesForFile(QUrl::fromLocalFile(path));
            const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
            if (entries.size() != size) {
                fmt::print(stderr, "expected {} entries, got {}\n", size, entries.size());
                return 1;
            }
            qDeleteAll(entries);
            best = std::min(best, milliseconds);
        }
        fmt::print("{} entries, {:.1f} ms, {:.0f} entries/s\n", size, best, size / (best / 1000.0));
    }
    return 0;
}
