// Saving a session document: atomic (a new file renamed over the old one) wherever the folder
// allows it, in place where the folder refuses new files but the document may be written.
// Folder permissions do not hold for root, so as root the test runs itself as "nobody".
#include "core/Orlamo.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using orlamo::Orlamo;

namespace
{

// Tells a replaced file from a rewritten one: renaming a new file over the old one brings a new
// inode, while writing in place keeps it. The result is 0 if the file cannot be examined.
ino_t inodeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSaveInPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the last row nothing is written at all, so the file stays the same one although the save
    // fails.
    void saveKeepsAtomicWhereItCan_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("documentWritable");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("sameFile"); // written in place rather than replaced
        QTest::newRow("folder and document writable: atomic") << true << true << true << false;
        QTest::newRow("folder refuses new files: in place") << false << true << true << true;
        QTest::newRow("neither writable: refused") << false << false << false << true;
    }

    void saveKeepsAtomicWhereItCan()
    {
        QFETCH(bool, folderWritable);
        QFETCH(bool, documentWritable);
        QFETCH(bool, saved);
        QFETCH(bool, sameFile);
        QTemporaryDir sandbox;
        const QString folder = sandbox.filePath("folder");
        const QString document = folder + "/show.orlamo";
        QVERIFY(QDir().mkpath(folder));
        {
            // The inner scope closes the file, so its contents are on disk before openSession()
            // reads them.
            QFile file(document);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"players\": []}");
        }
        Orlamo* app = Orlamo::instance();
        app->openSession(QUrl::fromLocalFile(document));
        QCOMPARE(app->sessionFile(), std::optional<QUrl>(QUrl::fromLocalFile(document)));
        const ino_t before = inodeOf(document);

        QVERIFY(QFile::setPermissions(document, documentWritable ? QFile::ReadOwner | QFile::WriteOwner : QFile::ReadOwner));
        // The execute bit stays in both cases, since without it the document inside could not be
        // reached at all.
        QVERIFY(QFile::setPermissions(folder, folderWritable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             : QFile::ReadOwner | QFile::ExeOwner));
        app->session().globalVolume(0.75);
        app->writeSavedSession();
        // The write permission comes back before the checks, because a failed check leaves the
        // function at once and QTemporaryDir could not empty a locked folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The document was created without a globalVolume, so finding 0.75 proves that the new
        // contents arrived.
        QCOMPARE(readAll(document).contains("\"globalVolume\": 0.75"), saved);
        QCOMPARE(inodeOf(document) == before, sameFile);
        // Hidden files are listed as well, so a temporary file left behind by the save would show
        // up.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"show.orlamo"});
    }
};

int main(int argc, char** argv)
{
    // The variable is set for the child below, so a child that is still root does not start yet
    // another one.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("ORLAMO_TEST_UNPRIVILEGED")) {
        // Run again as an ordinary user, with temporary folders of its own.
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty()) {
            std::puts("SKIP   : running as root and setpriv is missing");
            return 0;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ORLAMO_TEST_UNPRIVILEGED", "1");
        // The TMPDIR inherited from root may be a folder that the other user cannot write to.
        environment.insert("TMPDIR", "/tmp");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Clearing the supplementary groups matters as well, since a group kept from root could
        // still grant access. The test's own arguments follow the program name unchanged.
        QStringList arguments{"--reuid=65534", "--regid=65534", "--clear-groups", QString::fromLocal8Bit(argv[0])};
        for (int i = 1; i < argc; ++i) {
            arguments << QString::fromLocal8Bit(argv[i]);
        }
        child.start(setpriv, arguments);
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit) {
            std::puts("FAIL!  : the unprivileged run did not end normally");
            return 1;
        }
        // The child has run the tests and printed their output through the forwarded channels; its
        // exit code becomes the result of this run.
        return child.exitCode();
    }
    return orlamo::test::runTests(argc, argv, [] { return std::make_unique<TestSaveInPlace>(); });
}

#include "tst_SaveInPlace.moc"
