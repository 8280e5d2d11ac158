// Times exporting a session whose playlist holds every file of a folder as a bundle
// (ArchivePacker), or opening a bundle (extracting it with ArchiveUnpacker). bench/run.py runs a
// plain copy of the same bytes, Info-ZIP and Python's zipfile next to it and measures the peak
// memory of each run from outside.
//
// Usage: bench_bundle export <media folder> <bundle>
//        bench_bundle open <bundle> <folder to extract into>

#include "BenchReport.h"

#include "bundle/ArchivePacker.h"
#include "bundle/ArchiveUnpacker.h"
#include "data/session/Player.h"
#include "data/session/PlaylistEntry.h"
#include "data/session/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QUrl>

#include <fmt/format.h>

#include <stop_token>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // One line per entry would only slow the figures down.
    QLoggingCategory::setFilterRules(QStringLiteral("orlamo.*.debug=false"));
    if (argc < 4) {
        fmt::print(stderr, "usage: bench_bundle export <media folder> <bundle> | open <bundle> <folder>\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString from = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const QString to = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
    QElapsedTimer timer;
    if (mode == QLatin1String("export")) {
        std::vector<orlamo::session::PlaylistEntry> playlist;
        const QFileInfoList files = QDir(from).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            orlamo::session::PlaylistEntry entry;
            entry.url(file.absoluteFilePath().toStdString());
            playlist.push_back(entry);
        }
        orlamo::session::Player player;
        player.playlist(playlist);
        orlamo::session::Session session;
        session.players({player});
        timer.start();
        {
            orlamo::bundle::ArchivePacker packer(QUrl::fromLocalFile(to));
            if (!packer.pack(session, std::stop_source().get_token())) {
                fmt::print(stderr, "export failed\n");
                return 1;
            }
        }
    } else if (mode == QLatin1String("open")) {
        timer.start();
        orlamo::bundle::ArchiveUnpacker unpacker(QUrl::fromLocalFile(from));
        unpacker.unpack(QDir(to), std::stop_source().get_token());
    } else {
        fmt::print(stderr, "unknown mode\n");
        return 2;
    }
    orlamo::bench::printFigures({{"seconds", double(timer.nsecsElapsed()) / 1e9}});
    return 0;
}
