/*
 * Checks that a Loaders object sets up its font, text and M3U loaders with matching base
 * directories, once on the built-in resources and once on a folder. It also follows a playlist
 * through the set: the file discriminator picks the loader by file type, and that loader produces
 * the entries.
 */
#include "loaders/EntryDescription.h"
#include "loaders/LoaderTestFiles.h"
#include "loaders/Loaders.h"
#include "support/TestHarness.h"

#include <QTemporaryDir>
#include <QTest>

#include <type_traits>

using orlamo::Loaders;

// The discriminator hands out a pointer to the M3U loader inside the same set, so a copied or
// moved set could refer to a loader of another one.
static_assert(!std::is_copy_constructible_v<Loaders> && !std::is_move_constructible_v<Loaders>);
static_assert(!std::is_copy_assignable_v<Loaders> && !std::is_move_assignable_v<Loaders>);

class TestLoaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resourceSet()
    {
        Loaders loaders;
        QCOMPARE(loaders.getFontLoader().getBaseDir().path(), QStringLiteral(":/font"));
        QCOMPARE(loaders.getTextLoader().getBaseDir(), QDir(QStringLiteral(":/")));
        QCOMPARE(loaders.getM3ULoader().getBaseDir(), QDir(QStringLiteral(":/")));
        // Reading a real file shows that the resources are built into the program, which the base
        // paths alone would not.
        QVERIFY(loaders.getTextLoader().loadFile(QStringLiteral("conf/file-discriminator-mime-mapping.json"))
                    .getContents()
                    .contains(QStringLiteral("\"entryLoader\"")));
    }

    void fileSet()
    {
        QTemporaryDir dir;
        Loaders loaders(dir.path());
        // Nothing creates this subfolder, so building the set must not require it to exist.
        QCOMPARE(loaders.getFontLoader().getBaseDir().path(), dir.path() + QStringLiteral("/font"));
        QCOMPARE(loaders.getTextLoader().getEncoding(), QStringConverter::Utf8);

        QVERIFY(orlamo::test::writeFile(dir.filePath(QStringLiteral("session.orlamo")), "{\"a\": \"ä\"}"));
        QCOMPARE(loaders.getTextLoader().loadFile(QStringLiteral("session.orlamo")).getContents(), QStringLiteral("{\"a\": \"ä\"}"));

        // The set's discrimination hands playlists of both M3U types to the set's own M3U loader.
        QVERIFY(orlamo::test::writeFile(dir.filePath(QStringLiteral("x.m3u8")), "#EXTM3U\nclip.mp4\n"));
        QVERIFY(orlamo::test::writeFile(dir.filePath(QStringLiteral("y.m3u")), ""));
        orlamo::FileDiscriminator& discriminator = loaders.getFileDiscriminator();
        // Makes sure that the two fixtures really have different MIME types; otherwise the checks
        // below could test one registration twice.
        QCOMPARE(QMimeDatabase().mimeTypeForFile(dir.filePath(QStringLiteral("x.m3u8"))).name(), QStringLiteral("audio/x-mpegurl"));
        QCOMPARE(QMimeDatabase().mimeTypeForFile(dir.filePath(QStringLiteral("y.m3u"))).name(),
                 QStringLiteral("application/vnd.apple.mpegurl"));
        QCOMPARE(discriminator.getPlaylistLoaderForFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.m3u8")))),
                 &loaders.getM3ULoader());
        QCOMPARE(discriminator.getPlaylistLoaderForFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("y.m3u")))),
                 &loaders.getM3ULoader());

        QObject owner;
        // The header line makes no entry, and clip.mp4 is resolved against the playlist's folder.
        // Without track info the name comes from the file name, and length and title show as "-".
        QCOMPARE(orlamo::test::describeAndAdopt(
                     discriminator.getPlaylistEntriesForFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.m3u8")))), owner),
                 QStringList{QUrl::fromLocalFile(dir.filePath(QStringLiteral("clip.mp4"))).toString() + "|clip|-|-"});
    }
};

ORLAMO_TEST_MAIN(TestLoaders)
#include "tst_Loaders.moc"
