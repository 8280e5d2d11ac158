#include "core/Orlamo.h"
#include "data/session/Player.h"
#include "data/session/PlaylistEntry.h"
#include "data/state/PlaylistState.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "PlaylistFixture.h"
#include "SignalRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using orlamo::test::describe;
using orlamo::test::LogCapture;
using orlamo::test::PlaylistFixture;
using orlamo::test::SignalRecorder;

namespace
{

const QString Category = QStringLiteral("orlamo.data.state.PlaylistState");
const QString MappingResource = QStringLiteral(":/conf/file-discriminator-mime-mapping.json");

QStringList warningsOf(const LogCapture& capture)
{
    QStringList result;
    for (const LogCapture::Entry& entry : capture.entries()) {
        if (entry.type == QtWarningMsg && entry.category == Category) {
            result << entry.message;
        }
    }
    return result;
}

} // namespace

// Failures of the file discrimination itself: with the MIME mapping resource gone, every lookup
// throws. This runs in a process of its own, before any lookup could have read the mapping.
class TestPlaylistStateLoadFailures : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        orlamo::Orlamo::instance()->setWorkingDirectory(m_dir.path());
        Q_CLEANUP_RESOURCE(conf);
        QVERIFY(!QFile::exists(MappingResource));
    }

    void cleanupTestCase() { Q_INIT_RESOURCE(conf); }

    // Each file fails on its own, is logged and skipped; the caller (QML) sees no exception.
    void addingFilesGoesOn()
    {
        PlaylistFixture fixture(m_dir.path());
        fixture.fill("a");
        SignalRecorder recorder;
        recorder.watch(&fixture.playlist, QString());
        LogCapture capture;

        fixture.playlist.addFiles(0, {fileUrl("x.mp4"), fileUrl("y.mp4")});
        fixture.playlist.addFile(fileUrl("z.mp4"));

        QCOMPARE(fixture.names(), QStringLiteral("a"));
        QVERIFY(recorder.isEmpty());
        const QStringList warnings = warningsOf(capture);
        QCOMPARE(warnings.size(), 3);
        const QStringList files{"x.mp4", "y.mp4", "z.mp4"};
        for (qsizetype i = 0; i < warnings.size(); ++i) {
            QVERIFY2(warnings.at(i).startsWith(QStringLiteral("Skipping file QUrl(\"%1\") because loading it failed: ")
                                                   .arg(fileUrl(files.at(i)).toString())),
                     qPrintable(warnings.at(i)));
            QVERIFY2(warnings.at(i).contains(MappingResource), qPrintable(warnings.at(i)));
        }
    }

    // Loading a session still applies the options and clears the old entries; each record entry
    // fails on its own.
    void loadingSessionGoesOn()
    {
        PlaylistFixture fixture(m_dir.path());
        fixture.fill("old");
        orlamo::session::Player record;
        orlamo::session::PlaylistEntry first;
        first.url("a.mp4");
        orlamo::session::PlaylistEntry second;
        second.url("b.mp4");
        record.playlist({first, second});
        record.loopForever(true);
        LogCapture capture;

        fixture.playlist.loadSession(record);

        QCOMPARE(fixture.playlist.count(), 0);
        QVERIFY(fixture.playlist.options()->loopAll());
        const QStringList warnings = warningsOf(capture);
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings.at(0).startsWith("Skipping session playlist entry \"a.mp4\" because loading it failed: "),
                 qPrintable(warnings.at(0)));
        QVERIFY2(warnings.at(1).startsWith("Skipping session playlist entry \"b.mp4\" because loading it failed: "),
                 qPrintable(warnings.at(1)));
    }

    // The mapping is read again on the next lookup, so files load once it is back.
    void recoversWhenTheMappingReturns()
    {
        Q_INIT_RESOURCE(conf);
        PlaylistFixture fixture(m_dir.path());
        fixture.playlist.addFiles(0, {fileUrl("x.mp4"), fileUrl("y.mp4")});
        QCOMPARE(fixture.names(), QStringLiteral("x,y"));
    }
};

ORLAMO_TEST_MAIN(TestPlaylistStateLoadFailures)
#include "tst_PlaylistStateLoadFailures.moc"
