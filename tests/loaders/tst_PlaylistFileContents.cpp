/*
 * Checks that a playlist's contents object returns what its constructors were given, and that it
 * hands its entries over to a list of the caller's.
 */
#include "data/state/MakeQPointer.h"
#include "loaders/PlaylistFileContents.h"
#include "support/TestHarness.h"

#include <QTest>

using orlamo::PlaylistFileContents;
using orlamo::state::PlaylistEntry;
using orlamo::state::PlaylistEntryList;

class TestPlaylistFileContents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructors()
    {
        QObject owner;
        const auto entry = orlamo::makeQPointer<PlaylistEntry>(&owner);
        const PlaylistFileContents full(QStringLiteral("/a.m3u"), QStringLiteral("Name"), PlaylistEntryList{entry},
                                        QVariantMap{{QStringLiteral("k"), 1}});
        QCOMPARE(full.path(), QStringLiteral("/a.m3u"));
        QCOMPARE(full.displayName(), QStringLiteral("Name"));
        QCOMPARE(full.entries().size(), 1);
        QCOMPARE(full.entries().first(), entry);
        QCOMPARE(full.metadata().value(QStringLiteral("k")), QVariant(1));

        // This constructor takes no display name, so the name must come out empty rather than be
        // derived from the path.
        const PlaylistFileContents brief(QStringLiteral("/b.m3u"), PlaylistEntryList(), QVariantMap());
        QVERIFY(brief.displayName().isEmpty());
        QVERIFY(brief.entries().isEmpty());
    }

    void moveEntriesTo()
    {
        QObject owner;
        const auto w = orlamo::makeQPointer<PlaylistEntry>(&owner);
        const auto x = orlamo::makeQPointer<PlaylistEntry>(&owner);
        const auto y = orlamo::makeQPointer<PlaylistEntry>(&owner);
        PlaylistFileContents contents(QStringLiteral("/c.m3u"), PlaylistEntryList{x, y}, QVariantMap());
        PlaylistEntryList target{w};
        contents.moveEntriesTo(target);
        // Moved entries go behind those the target already holds and keep their order: {w} and {x,
        // y} give {w, x, y}.
        QCOMPARE(target, (PlaylistEntryList{w, x, y}));
        QVERIFY(contents.entries().isEmpty());
        // The source is empty by now, so a second move must leave the target alone and not add x
        // and y again.
        contents.moveEntriesTo(target);
        QCOMPARE(target, (PlaylistEntryList{w, x, y}));
    }
};

ORLAMO_TEST_MAIN(TestPlaylistFileContents)
#include "tst_PlaylistFileContents.moc"
