/*
 * Checks how BundleInstance derives a name and a working folder from a bundle's file name, and how
 * it fills that folder. The constructor makes the folder below the given temporary one, or empties
 * it if it is there, and throws DirectoryOpenError when it cannot; unpack() is a separate, later
 * step that extracts the archive. Every test starts with new folders from init(), and tree() lists
 * what is on disk for comparison. The instances are children of m_worker but live on the stack, so
 * they are gone before it.
 */
#include "ZipFixture.h"

#include "bundle/BundleInstance.h"
#include "exception/DirectoryOpenError.h"
#include "support/DeepFolders.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

using orlamo::bundle::BundleInstance;
using orlamo::exception::DirectoryOpenError;
using orlamo::test::ZipFixture;

namespace
{

// Gives the paths relative to the root, hidden entries included, so that any leftover shows. An
// empty folder gives an empty list.
QStringList tree(const QString& root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths << QDir(root).relativeFilePath(it.next());
    }
    // The iterator promises no order, so the list is sorted to be comparable.
    paths.sort();
    return paths;
}

} // namespace

class TestBundleInstance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_temporary; // stands for the bundle worker's folder
    // Kept apart from m_temporary, so that a listing of that folder shows what the instance made
    // and not the bundle files.
    std::unique_ptr<QTemporaryDir> m_bundles;
    QObject m_worker;

    QString bundlePath(const QString& fileName) const { return m_bundles->filePath(fileName); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Replacing the pointers
    // deletes the folders of the one before.
    void init()
    {
        m_temporary = std::make_unique<QTemporaryDir>();
        m_bundles = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temporary->isValid() && m_bundles->isValid());
    }

    // The bundle name is the file name without its last suffix. The folder is that name made fit
    // for the file system, with "bundle" when nothing usable is left.
    void nameAndFolder_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("bundleName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "My Show.orbundle" << "My Show" << "My Show";
        QTest::newRow("dots inside") << "My Show.2024.orbundle" << "My Show.2024" << "My Show.2024";
        // The percent sign is special in URLs and must still reach both name and folder unchanged.
        QTest::newRow("percent sign") << "100% fun.orbundle" << "100% fun" << "100% fun";
        // Names that would make the temporary folder itself, or its parent, the bundle's folder.
        QTest::newRow("two dots") << "...orbundle" << ".." << "bundle";
        QTest::newRow("nothing") << ".orbundle" << "" << "bundle";
        QTest::newRow("one dot") << "..orbundle" << "." << "bundle";
        // The name "Show. " is shown as it is, while the folder loses the blank and then the dot.
        QTest::newRow("trailing dot and blank") << "Show. .orbundle" << "Show. " << "Show";
        QTest::newRow("blanks only") << "  .orbundle" << "  " << "bundle";
    }

    void nameAndFolder()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, bundleName);
        QFETCH(QString, folder);
        // No such file is written: the constructor works from the name alone.
        const QUrl url = QUrl::fromLocalFile(bundlePath(fileName));
        // Has to exist before the instance, whose constructor logs the message looked for below.
        orlamo::test::LogCapture log;

        const BundleInstance instance(&m_worker, url, QDir(m_temporary->path()));

        QCOMPARE(instance.parent(), &m_worker);
        QCOMPARE(instance.bundleFile(), url);
        QCOMPARE(instance.bundleName(), bundleName);
        const QString expectedPath = m_temporary->path() + "/" + folder;
        QCOMPARE(instance.workingDir().absolutePath(), expectedPath);
        // Exactly one entry: the folder is there straight after construction, still empty and with
        // nothing beside it.
        QCOMPARE(tree(m_temporary->path()), QStringList{folder});
        QCOMPARE(instance.sessionFile(), QUrl::fromLocalFile(expectedPath + "/Session.orlamo"));
        QVERIFY(log.contains(QtDebugMsg, "orlamo.bundle.BundleInstance",
                             "Opened bundle working directory \"" + expectedPath + "\""));
    }

    void reusedFolderIsEmptiedFirst()
    {
        const QString folder = m_temporary->path() + "/a";
        QVERIFY(QDir().mkpath(folder + "/old/locked"));
        QVERIFY(ZipFixture::writeFile(folder + "/stale.mp4", "from an earlier bundle"));
        QVERIFY(ZipFixture::writeFile(folder + "/Session.orlamo", "old session"));
        // A folder without write permission must not stop the emptying.
        QVERIFY(QFile::setPermissions(folder + "/old/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString bundle = bundlePath("a.orbundle");
        QVERIFY(ZipFixture::write(bundle, {{"Session.orlamo", "{}"}, {"new.mp4", "new"}}));

        const BundleInstance instance(&m_worker, QUrl::fromLocalFile(bundle), QDir(m_temporary->path()));
        // The old content is gone before unpack() is called, so the emptying belongs to the
        // constructor.
        QCOMPARE(tree(folder), QStringList());
        instance.unpack(std::stop_source().get_token());

        // A file this bundle lacks cannot be found left over from the earlier one.
        QCOMPARE(tree(folder), QStringList({"Session.orlamo", "new.mp4"}));
        QFile session(instance.sessionFile().toLocalFile());
        QVERIFY(session.open(QIODevice::ReadOnly));
        // Both bundles have a file of this name, so the listing alone would not tell "old session"
        // from the new "{}".
        QCOMPARE(session.readAll(), QByteArray("{}"));
    }

    // A folder left by an earlier run (or another program) with paths past the system's limit is
    // emptied all the same, so a bundle of that name can still be opened.
    void reusedFolderWithOverlongPathsIsEmptied()
    {
        const QString folder = m_temporary->path() + "/deep";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(orlamo::test::makeDeepFolders(folder, 3000, 1000));
        const QString bundle = bundlePath("deep.orbundle");
        QVERIFY(ZipFixture::write(bundle, {{"Session.orlamo", "{}"}}));

        const BundleInstance instance(&m_worker, QUrl::fromLocalFile(bundle), QDir(m_temporary->path()));
        // The constructor did not throw, and nothing of the deep tree is left, not even its
        // topmost folder.
        QCOMPARE(tree(folder), QStringList());
        instance.unpack(std::stop_source().get_token());
        QCOMPARE(tree(folder), QStringList({"Session.orlamo"}));
    }

    void relativeTemporaryFolderIsRefused()
    {
        // An invalid temporary folder has an empty path: nothing in the current directory may go.
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_bundles->path()));
        // Restores the directory also when a QVERIFY returns early; the other tests would
        // otherwise run inside a folder that init() deletes.
        const auto restore = qScopeGuard([&] { QDir::setCurrent(current); });
        // This is where show.orbundle would lead if the empty path were taken as the current
        // directory, and it would then be emptied.
        QVERIFY(QDir().mkpath("show"));
        QVERIFY(ZipFixture::writeFile("show/precious.txt", "keep me"));

        QVERIFY_THROWS_EXCEPTION(DirectoryOpenError, BundleInstance(&m_worker, QUrl::fromLocalFile(bundlePath("show.orbundle")), QDir(QString())));
        QVERIFY(QFile::exists("show/precious.txt"));
    }

    void folderThatCannotBeMadeThrows()
    {
        // A file where the temporary folder should be.
        const QString blocked = m_bundles->filePath("not-a-folder");
        QVERIFY(ZipFixture::writeFile(blocked, "x"));
        try {
            BundleInstance instance(&m_worker, QUrl::fromLocalFile(bundlePath("b.orbundle")), QDir(blocked));
            // Reached only when the constructor did not throw.
            QFAIL("no exception");
        } catch (const DirectoryOpenError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     "Cannot open " + blocked + "/b - Unable to create directory path");
        }
        // The failed object had already been given its parent, and must not stay behind in the
        // worker's list of children.
        QVERIFY(m_worker.children().isEmpty());
    }

    void unpackForwardsProgressToTheWorker()
    {
        const QString bundle = bundlePath("progress.orbundle");
        QVERIFY(ZipFixture::write(bundle, {{"Session.orlamo", "{}"}, {"clip.mp4", ZipFixture::randomBytes(5000, 3)}}));
        // Progress is counted in bytes of the bundle file, not of the extracted content.
        const qint64 total = QFileInfo(bundle).size();
        const BundleInstance instance(&m_worker, QUrl::fromLocalFile(bundle), QDir(m_temporary->path()));

        QList<std::pair<qint64, qint64>> reports;
        instance.unpack(std::stop_source().get_token(),
                        [&](qint64 done, qint64 all) { reports.append({done, all}); });

        // A bundle this small gives just two reports, one at the start and one at the end.
        QCOMPARE(reports, (QList<std::pair<qint64, qint64>>{{0, total}, {total, total}}));
        QVERIFY(QFile::exists(instance.sessionFile().toLocalFile()));
        QCOMPARE(QFileInfo(instance.workingDir().filePath("clip.mp4")).size(), qint64(5000));
    }

    void qmlReadsButCannotCreate()
    {
        QQmlEngine engine;
        QQmlComponent creating(&engine);
        creating.setData("import Orlamo.Main\nBundleInstance {}\n", QUrl("qrc:/creating.qml"));
        // The type is known to QML, but an attempt to create one has to end in the message checked
        // below.
        QVERIFY(creating.isError());
        QVERIFY2(creating.errorString().contains("BundleInstance objects should only be accessed through BundleManager"),
                 qPrintable(creating.errorString()));

        const BundleInstance instance(&m_worker, QUrl::fromLocalFile(bundlePath("Shown.orbundle")),
                                      QDir(m_temporary->path()));
        QQmlComponent reading(&engine);
        reading.setData("import QtQml\nimport Orlamo.Main\nQtObject {\n property BundleInstance bundle\n"
                        " property string text: bundle ? bundle.bundleName + '|' + bundle.sessionFile : ''\n}\n",
                        QUrl("qrc:/reading.qml"));
        // The initial property is set before the bindings are first evaluated. The cast is needed
        // because the QML property holds a plain pointer; the component only reads through it. The
        // object is declared after the instance and so goes before it.
        std::unique_ptr<QObject> object(reading.createWithInitialProperties(
            {{"bundle", QVariant::fromValue(const_cast<BundleInstance*>(&instance))}}));
        QVERIFY2(object, qPrintable(reading.errorString()));
        QCOMPARE(object->property("text").toString(), "Shown|" + instance.sessionFile().toString());
    }
};

ORLAMO_TEST_MAIN(TestBundleInstance)
#include "tst_BundleInstance.moc"
