/*
 * Builds folder trees that are awkward to delete and checks that DirectoryTree::remove takes them
 * away completely, or returns false when it cannot. Each row of the main test carries a function
 * that fills a root folder, and a sibling folder outside it shows whether the removal strayed.
 * Everything happens in temporary directories. Several cases depend on file permissions, which do
 * not hold back the root user.
 */
#include "support/DeepFolders.h"
#include "support/TestHarness.h"
#include "util/DirectoryTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <unistd.h>

using orlamo::util::DirectoryTree;
using TreeMaker = std::function<bool(const QString& root, const QString& outside)>;
// Lets a test column hold the function type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TreeMaker)

namespace
{

// Creates the file but not its folders, so callers make those first. Returns true only if every
// byte was accepted.
bool writeFile(const QString& path, const QByteArray& contents = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace

class TestDirectoryTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removesWhateverIsInside_data()
    {
        QTest::addColumn<TreeMaker>("make");
        QTest::addColumn<bool>("outsideKept");

        // The lambda is wrapped in TreeMaker because the value streamed in must have exactly the
        // column's type.
        QTest::newRow("empty folder") << TreeMaker([](const QString&, const QString&) { return true; }) << false;
        // The hidden file matters: a listing that skips dot files would leave it behind, and its
        // folder could not be removed.
        QTest::newRow("files and folders") << TreeMaker([](const QString& root, const QString&) {
            return QDir(root).mkpath("a/b/c") && QDir(root).mkpath("empty") && writeFile(root + "/top.mp4")
                   && writeFile(root + "/a/b/clip.mp4") && writeFile(root + "/a/b/c/.hidden");
        }) << false;
        // Linux accepts at most 4096 bytes in one path, so the deepest folders cannot be reached
        // by their full path in a single call.
        QTest::newRow("path far beyond the system's limit") << TreeMaker([](const QString& root, const QString&) {
            return orlamo::test::makeDeepFolders(root, 3000); // 9000 bytes and more
        }) << false;
        QTest::newRow("deep, with files on the way") << TreeMaker([](const QString& root, const QString&) {
            return orlamo::test::makeDeepFolders(root, 2500, 500) && QDir(root).mkpath("beside/deeper");
        }) << false;
        // Following to-folder would delete kept.mp4 in the outside folder; only the link itself
        // may go.
        QTest::newRow("links are removed, not followed") << TreeMaker([](const QString& root, const QString& outside) {
            return QFile::link(outside, root + "/to-folder") && QFile::link(outside + "/kept.mp4", root + "/to-file");
        }) << true;
        // Deleting a file needs write permission on its folder, not on the file, so this one must
        // not stop the removal.
        QTest::newRow("unreadable file") << TreeMaker([](const QString& root, const QString&) {
            return writeFile(root + "/locked.mp4") && QFile::setPermissions(root + "/locked.mp4", {});
        }) << false;
        // The files are written before the permissions are taken away, as a closed folder accepts
        // no new entries. For an ordinary user, remove has to regain access to all three folders
        // before it can empty them.
        QTest::newRow("read-only and unreadable folders") << TreeMaker([](const QString& root, const QString&) {
            return QDir(root).mkpath("sealed/closed") && writeFile(root + "/sealed/inside.mp4")
                   && writeFile(root + "/sealed/closed/deeper.mp4")
                   && QFile::setPermissions(root + "/sealed/closed", {})
                   && QFile::setPermissions(root + "/sealed", QFile::ReadOwner | QFile::ExeOwner)
                   && QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner);
        }) << false;
    }

    void removesWhateverIsInside()
    {
        QFETCH(TreeMaker, make);
        QFETCH(bool, outsideKept);
        QTemporaryDir sandbox;
        const QString root = sandbox.filePath("tree");
        const QString outside = sandbox.filePath("outside");
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(writeFile(outside + "/kept.mp4"));
        // A tree that could not be built fails here, so the blame does not fall on remove.
        QVERIFY(make(root, outside));

        QVERIFY(DirectoryTree::remove(root));
        QVERIFY(!QFileInfo::exists(root));
        QCOMPARE(QFileInfo::exists(outside + "/kept.mp4"), true);
        QVERIFY(outsideKept || QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size() == 1);
    }

    void missingPathCountsAsRemoved()
    {
        QTemporaryDir sandbox;
        QVERIFY(DirectoryTree::remove(sandbox.filePath("missing")));
    }

    void failureIsReported()
    {
        // Root may delete from a read-only folder, so the failure this test waits for would not
        // happen.
        if (::geteuid() == 0) {
            QSKIP("permissions do not hold for root");
        }
        QTemporaryDir sandbox;
        const QString parent = sandbox.filePath("parent");
        QVERIFY(QDir().mkpath(parent + "/tree/inside"));
        QVERIFY(QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner));
        // The folder cannot leave its read-only parent: reported, and it returns.
        QVERIFY(!DirectoryTree::remove(parent + "/tree"));
        // With write permission back, the parent goes together with whatever the failed attempt
        // left in it.
        QVERIFY(QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(DirectoryTree::remove(parent));
    }
};

ORLAMO_TEST_MAIN(TestDirectoryTree)
#include "tst_DirectoryTree.moc"
