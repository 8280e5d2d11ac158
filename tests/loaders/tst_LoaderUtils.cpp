/*
 * Checks the recursive file search and the helper that adds a missing suffix. The search tests
 * build small trees in temporary folders, run the search and compare the order, the number or the
 * paths of what it returns. They cover name filters, symbolic links, cycles and a missing start
 * folder. The suffix tests run one table through both overloads, the one for strings and the one
 * for QFileInfo.
 */
#include "loaders/LoaderTestFiles.h"
#include "loaders/LoaderUtils.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

using orlamo::LoaderUtils;
using orlamo::test::writeFile;

namespace
{

// Cuts off the random temporary folder name so that results can be compared with fixed texts. The
// list order is kept, since the order is part of what the tests check.
QStringList relativePaths(const QDir& root, const QList<QFileInfo>& infos)
{
    QStringList result;
    for (const QFileInfo& info : infos) {
        result.append(root.relativeFilePath(info.filePath()));
    }
    return result;
}

} // namespace

class TestLoaderUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The search summary checked in breadthFirstOverAllDepths is a debug message, so debug
        // output has to be on.
        orlamo::test::enableLoaderDebugOutput();
    }

    void breadthFirstOverAllDepths()
    {
        QTemporaryDir tmp;
        const QDir root(tmp.path());
        // One folder per depth keeps the order independent of the file system's listing order.
        QVERIFY(writeFile(root.filePath(QStringLiteral("d1/d2/d3/deep.ttf")), "3"));
        QVERIFY(writeFile(root.filePath(QStringLiteral("d1/d2/two.ttf")), "2"));
        // The filter "*.ttf" must find this too, as QDir name filters ignore case unless told
        // otherwise.
        QVERIFY(writeFile(root.filePath(QStringLiteral("d1/ONE.TTF")), "1"));
        QVERIFY(writeFile(root.filePath(QStringLiteral("zero.ttf")), "0"));
        // Left out by the "*.ttf" search, but counted by the unfiltered one: 4 fonts and this file
        // make 5.
        QVERIFY(writeFile(root.filePath(QStringLiteral("d1/d2/notes.txt")), "x"));

        orlamo::test::LogCapture log;
        // Files of a shallower folder come before those of a deeper one, although the deepest file
        // was created first.
        const QList<QFileInfo> fonts = LoaderUtils::searchRecursively(root, {QStringLiteral("*.ttf")}, QDir::Files);
        QCOMPARE(relativePaths(root, fonts), (QStringList{QStringLiteral("zero.ttf"), QStringLiteral("d1/ONE.TTF"),
                                                          QStringLiteral("d1/d2/two.ttf"), QStringLiteral("d1/d2/d3/deep.ttf")}));
        // The 3 directories are d1, d1/d2 and d1/d2/d3; the start folder is not counted.
        QVERIFY2(log.contains(QtDebugMsg, QStringLiteral("orlamo.loaders.LoaderUtils"),
                              QStringLiteral("Searched 3 directories under \"%1\" and found 4 entries matching QList(\"*.ttf\")")
                                  .arg(root.path())),
                 qPrintable(log.messages().join(u'\n')));

        const QList<QFileInfo> all = LoaderUtils::searchRecursively(root, QDir::Files);
        QCOMPARE(all.size(), 5);
        // Only the ends are compared: two.ttf and notes.txt share a folder, so their order depends
        // on the listing, while the first and last files are alone in theirs.
        QCOMPARE(relativePaths(root, all).first(), QStringLiteral("zero.ttf"));
        QCOMPARE(relativePaths(root, all).last(), QStringLiteral("d1/d2/d3/deep.ttf"));

        // Without NoDotAndDotDot the entries "." and ".." of each folder would count as
        // directories too.
        const QList<QFileInfo> dirs = LoaderUtils::searchRecursively(root, QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(relativePaths(root, dirs),
                 (QStringList{QStringLiteral("d1"), QStringLiteral("d1/d2"), QStringLiteral("d1/d2/d3")}));
    }

    // Links back to an ancestor or to the folder itself must not make the walk endless.
    void linkCyclesEnd()
    {
        QTemporaryDir tmp;
        const QDir root(tmp.path());
        QVERIFY(writeFile(root.filePath(QStringLiteral("top.ttf")), "0"));
        QVERIFY(writeFile(root.filePath(QStringLiteral("sub/inner.ttf")), "1"));
        QVERIFY(QFile::link(root.path(), root.filePath(QStringLiteral("sub/to-root"))));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("sub")), root.filePath(QStringLiteral("sub/to-self"))));
        // A relative target starts from the link's own folder, sub, so "../.." is the folder above
        // root. Following it would lead back into root from outside.
        QVERIFY(QFile::link(QStringLiteral("../.."), root.filePath(QStringLiteral("sub/relative-up"))));

        const QList<QFileInfo> found = LoaderUtils::searchRecursively(root, {QStringLiteral("*.ttf")}, QDir::Files);
        // Each file is reported once, not again for every path that reaches it through a link.
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).fileName(), QStringLiteral("top.ttf"));
        QCOMPARE(found.at(1).fileName(), QStringLiteral("inner.ttf"));
    }

    void linkedFolderIsFollowed()
    {
        QTemporaryDir tmp;
        // The target lies outside the searched tree and leads nowhere back, so this link is no
        // cycle and has to be followed.
        QTemporaryDir elsewhere;
        QVERIFY(writeFile(QDir(elsewhere.path()).filePath(QStringLiteral("linked.otf")), "1"));
        QVERIFY(QFile::link(elsewhere.path(), QDir(tmp.path()).filePath(QStringLiteral("link"))));
        const QList<QFileInfo> found = LoaderUtils::searchRecursively(QDir(tmp.path()), {QStringLiteral("*.otf")}, QDir::Files);
        QCOMPARE(found.size(), 1);
        // The result keeps the path through the link instead of the path of the target.
        QCOMPARE(found.at(0).filePath(), QDir(tmp.path()).filePath(QStringLiteral("link/linked.otf")));
    }

    void missingFolderGivesNothing()
    {
        QTemporaryDir tmp;
        // A start folder that does not exist gives an empty list, not an error.
        QVERIFY(LoaderUtils::searchRecursively(QDir(tmp.filePath(QStringLiteral("absent"))), QDir::Files).isEmpty());
    }

    void appendExtensionIfNone_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no suffix") << QStringLiteral("song") << QStringLiteral("song.m3u");
        // The dot already there is reused, so the result is not "song..m3u".
        QTest::newRow("trailing dot") << QStringLiteral("song.") << QStringLiteral("song.m3u");
        QTest::newRow("has suffix") << QStringLiteral("song.mp4") << QStringLiteral("song.mp4");
        // Only the file name counts: the dot in "dir.d" is no suffix of "song".
        QTest::newRow("dot only in folder") << QStringLiteral("dir.d/song") << QStringLiteral("dir.d/song.m3u");
    }

    void appendExtensionIfNone()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(LoaderUtils::appendExtensionIfNone(path, QStringLiteral("m3u")), expected);
        // This overload changes its argument in place and returns a reference to it, which the
        // address comparison proves.
        QFileInfo info(path);
        QFileInfo& same = LoaderUtils::appendExtensionIfNone(info, QStringLiteral("m3u"));
        QCOMPARE(&same, &info);
        QCOMPARE(info.filePath(), expected);
    }
};

ORLAMO_TEST_MAIN(TestLoaderUtils)
#include "tst_LoaderUtils.moc"
