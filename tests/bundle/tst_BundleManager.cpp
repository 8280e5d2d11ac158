/*
 * Drives a BundleManager from the GUI thread with real bundle files in a temporary folder, then
 * checks the signals it sends, what is left on disk and what the application object holds. Jobs
 * run on the manager's worker in another thread, so a typical test asks for a job, calls settle()
 * until the worker and its queued reports are done, and compares a Recorder's list with the
 * expected order. init() and cleanup() give each test function and data row a new manager. The
 * sandbox folder and the application object are shared, so files written by one test are still
 * there for the next.
 */
#include "MediaFixture.h"
#include "ZipFixture.h"

#include "bundle/BundleManager.h"
#include "bundle/BundleManagerWorker.h"
#include "core/Orlamo.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "util/QUrlUtils.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSemaphore>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>

using orlamo::Orlamo;
using orlamo::bundle::BundleInstance;
using orlamo::bundle::BundleManager;
using orlamo::bundle::BundleManagerWorker;
using orlamo::session::Session;
using orlamo::test::ZipFixture;
using orlamo::util::QUrlUtils;

using BundleMaker = std::function<QByteArray(const QString& sandbox)>;
// Registers the function type with QMetaType, through which addColumn<BundleMaker>() and QFETCH
// carry it in a data row. It stands outside the unnamed namespace because the macro specialises a
// Qt template.
Q_DECLARE_METATYPE(BundleMaker)

namespace
{

// Typed qint64 so that products such as 64 * MiB = 67108864 are computed in 64 bits and fit the
// clipSize parameter as they are.
constexpr qint64 MiB = 1024 * 1024;

// Builds one player whose playlist holds the strings in the given order. They are stored
// unchanged: a relative "media/big.mp4" stays relative and is found through the application's
// working directory when the session is saved. An empty list still gives a player, with nothing to
// pack but the session itself. The volume is a mark by which a test recognises the session after
// opening it.
Session makeSession(const QStringList& urls, double volume = 0.5)
{
    orlamo::session::Player player;
    std::vector<orlamo::session::PlaylistEntry> entries;
    for (const QString& url : urls) {
        orlamo::session::PlaylistEntry entry;
        entry.url(url.toStdString());
        entries.push_back(entry);
    }
    player.playlist(entries);
    Session session;
    session.players({player});
    session.globalVolume(volume);
    return session;
}

// Everything the manager tells, in order; elapsed time is left out, it depends on the clock.
class Recorder
{
public:
    // The connections have no context object, so the lambdas run directly in whichever thread
    // emits. Recording starts here: a test builds its recorder after the preparing saves, so that
    // these stay out of the list.
    explicit Recorder(BundleManager* manager)
    {
        // These three helpers turn a signal name into a slot that writes it down. The name is
        // captured as a bare pointer, which holds because string literals are passed. The generic
        // lambda serves both integer and floating values; a progress of 1.0 is written as "1".
        auto flag = [this](const char* name) { return [this, name](bool on) { add(name, on ? "true" : "false"); }; };
        auto number = [this](const char* name) { return [this, name](auto value) { add(name, QString::number(value)); }; };
        auto bare = [this](const char* name) { return [this, name] { add(name, {}); }; };
        m_connections
            << QObject::connect(manager, &BundleManager::openInProgressChanged, flag("openInProgressChanged"))
            << QObject::connect(manager, &BundleManager::saveInProgressChanged, flag("saveInProgressChanged"))
            << QObject::connect(manager, &BundleManager::progressChanged, number("progressChanged"))
            << QObject::connect(manager, &BundleManager::currentPosChanged, number("currentPosChanged"))
            << QObject::connect(manager, &BundleManager::totalChanged, number("totalChanged"))
            << QObject::connect(manager, &BundleManager::bundleSaved,
                                [this](const QUrl& url) { add("bundleSaved", url.fileName()); })
            << QObject::connect(manager, &BundleManager::bundleError,
                                [this](const QUrl& url, BundleInstance* bundle, const QString& message) {
                                    // Messages contain the sandbox path, which differs from run to
                                    // run. They are kept apart so that the main list can be
                                    // compared with constant strings.
                                    m_errors << message;
                                    add("bundleError", url.fileName() + (bundle ? " with bundle" : ""));
                                })
            << QObject::connect(manager, &BundleManager::bundleChanged,
                                [this](BundleInstance* bundle) { add("bundleChanged", bundle ? bundle->bundleName() : "null"); })
            << QObject::connect(manager, &BundleManager::bundleSaveCancelled, bare("bundleSaveCancelled"))
            << QObject::connect(manager, &BundleManager::bundleOpenCancelled, bare("bundleOpenCancelled"));
    }
    // The lambdas hold this recorder's address, and the manager usually lives longer: cleanup()
    // makes it report again after the test's locals are gone. If the manager went first, the
    // connections are already dead and disconnecting them does nothing.
    ~Recorder()
    {
        for (const auto& connection : m_connections) {
            QObject::disconnect(connection);
        }
    }

    // Only the signals that tell how a job went, without the progress properties.
    QStringList outcome() const
    {
        QStringList result;
        for (const QString& item : m_items) {
            // Matched by prefix, so "openInProgressChanged(true)" stays in the result: it does not
            // begin with "progressChanged".
            if (!item.startsWith("progressChanged") && !item.startsWith("currentPosChanged")
                && !item.startsWith("totalChanged")) {
                result << item;
            }
        }
        return result;
    }
    QStringList all() const { return m_items; }
    QStringList errors() const { return m_errors; }
    void clear()
    {
        m_items.clear();
        m_errors.clear();
    }

private:
    // Gives "bundleSaved(out.orbundle)" for a signal with a value, and "bundleSaveCancelled()" for
    // one without, as the empty value still gets its parentheses.
    void add(const char* name, const QString& value) { m_items << QString::fromLatin1(name) + "(" + value + ")"; }

    QStringList m_items;
    QStringList m_errors;
    QList<QMetaObject::Connection> m_connections;
};

// Lists everything below the root as relative paths, sorted so that two snapshots can be compared
// whatever order the file system returns. The Hidden flag matters for leftovers whose names begin
// with a dot, and System for broken links. Links to folders are not followed. A missing root gives
// an empty list.
QStringList tree(const QString& root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths << QDir(root).relativeFilePath(it.next());
    }
    paths.sort();
    return paths;
}

} // namespace

// QTest runs initTestCase() once, and init() and cleanup() around each test function, once more
// for each of its data rows.
class TestBundleManager : public QObject
{
    Q_OBJECT

private:
    // Declared before the manager and so destroyed after it: the folder must outlast a worker that
    // may still have files open in it.
    QTemporaryDir m_sandbox;
    std::unique_ptr<BundleManager> m_manager;

    static Orlamo* app() { return Orlamo::instance(); }
    QString path(const QString& name) const { return m_sandbox.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // Waits until the worker has run every job asked for so far and the GUI thread has taken in
    // everything it reported, relays to the application object included.
    void settle()
    {
        // Requests that are still posted events in the GUI thread must reach the worker's queue
        // first, or the empty call below would overtake them.
        QCoreApplication::sendPostedEvents();
        // The empty call queues up behind the jobs already waiting, and the blocking connection
        // returns only when it has run, so those jobs are over by then. This must not be called
        // from the worker's own thread, where it would wait for itself.
        QVERIFY(QMetaObject::invokeMethod(m_manager->worker().data(), [] {}, Qt::BlockingQueuedConnection));
        // Taking in one report can post another event, as a relay to the application object does,
        // so the queue is emptied several times.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
        }
    }

    // Saves a bundle through the manager and waits for the outcome.
    void saveBundle(const QString& name, const Session& session)
    {
        // Makes no check of its own: a failed or cancelled save shows only in the signals and on
        // disk, which the caller has to look at.
        m_manager->saveBundle(url(name), session);
        settle();
    }

    // Asks the manager for a stop from the worker thread when the chosen report comes.
    QMetaObject::Connection cancelAtReport(bool save, int report)
    {
        // Reports are counted from 0, so report 3 means the fourth. The count goes on afterwards,
        // which makes the stop a single one. It lives on the heap because the lambda outlasts this
        // function and could not change a captured copy from its const call.
        auto count = std::make_shared<int>(0);
        BundleManager* manager = m_manager.get();
        auto onReport = [manager, count, report, save] {
            if ((*count)++ == report) {
                save ? manager->cancelSave() : manager->cancelOpen();
            }
        };
        // The direct connection runs onReport inside the emission, so the stop is asked for before
        // the worker goes on from that report. A queued one would wait in the worker's event loop
        // until the job was over.
        BundleManagerWorker* worker = m_manager->worker().data();
        return save ? connect(worker, &BundleManagerWorker::bundleSaveProgress, worker, onReport, Qt::DirectConnection)
                    : connect(worker, &BundleManagerWorker::bundleOpenProgress, worker, onReport, Qt::DirectConnection);
    }

    // A bundle made by the program itself: a session with one clip.
    QString makeBundle(const QString& name, double volume = 0.25, qint64 clipSize = 1000)
    {
        // The clip takes the bundle's base name: "first.orbundle" packs media/first.mp4. Bundles
        // with different names therefore do not overwrite each other's clip.
        const QString clip = path("media/" + QFileInfo(name).completeBaseName() + ".mp4");
        if (!ZipFixture::writeFile(clip, QByteArray(clipSize, 'c'))) {
            // QVERIFY cannot be used here, since on failure it leaves the function with a plain
            // return and this one has to return a path. qFatal ends the whole run instead.
            qFatal("cannot write the clip");
        }
        m_manager->saveBundle(url(name), makeSession({clip}, volume));
        settle();
        if (!QFileInfo::exists(path(name))) {
            qFatal("the bundle was not written");
        }
        return path(name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.isValid());
        QVERIFY(QDir().mkpath(path("media")));
    }

    void init()
    {
        // Relative clip names such as "media/big.mp4" are looked up from here, so this has to be
        // set before a test asks for a save.
        app()->setWorkingDirectory(m_sandbox.path());
        m_manager = std::make_unique<BundleManager>();
    }

    void cleanup()
    {
        // A new session closes the open bundle while the manager still exists to take that in, and
        // only then is the manager destroyed. settle() uses m_manager, so a test that resets the
        // manager has to make another before it ends.
        app()->newSession();
        settle();
        m_manager.reset();
        app()->setWorkingDirectory(QDir::currentPath());
    }

    void saveReportsEveryStep()
    {
        Recorder recorder(m_manager.get());
        orlamo::test::LogCapture log;
        saveBundle("plain.orbundle", makeSession({}));

        const auto entries = ZipFixture::read(path("plain.orbundle"));
        QVERIFY(entries);
        // A session without clips gives an archive with one entry, so the size of that entry is
        // the total the save counts towards.
        const QString n = QString::number(entries->first().data.size());
        // One report covers the whole job: position n of total n makes progress 1. The properties
        // then go back to 0, and only after that does bundleSaved come, so a listener to it finds
        // the manager idle. The list stands in parentheses because the macro would otherwise split
        // it at its commas.
        QCOMPARE(recorder.all(), (QStringList{"saveInProgressChanged(true)", "totalChanged(" + n + ")",
                                              "progressChanged(1)", "currentPosChanged(" + n + ")",
                                              "saveInProgressChanged(false)", "progressChanged(0)",
                                              "currentPosChanged(0)", "totalChanged(0)",
                                              "bundleSaved(plain.orbundle)"}));
        // The recorder leaves elapsed time out, so its return to zero is checked here.
        QCOMPARE(m_manager->elapsed(), 0);
        QVERIFY(log.contains(QtDebugMsg, "orlamo.bundle.BundleManager", "Saving bundle: \"plain.orbundle\""));
        QVERIFY(log.contains(QtDebugMsg, "orlamo.bundle.BundleManager", "Save progress: 1 ( " + n + " / " + n + " ) in 0s"));
    }

    void saveOutcomes_data()
    {
        QTest::addColumn<QString>("media");    // "missing": the clip does not exist
        QTest::addColumn<int>("cancelAt");     // progress report at which cancel is pressed, -1 never
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<QStringList>("expected");
        const QStringList saved{"saveInProgressChanged(true)", "saveInProgressChanged(false)", "bundleSaved(out.orbundle)"};
        // The order differs from the other two lists: an error is told while saveInProgress is
        // still true, whereas success and cancel are told after it has fallen.
        const QStringList failed{"saveInProgressChanged(true)", "bundleError(out.orbundle)", "saveInProgressChanged(false)"};
        const QStringList cancelled{"saveInProgressChanged(true)", "saveInProgressChanged(false)", "bundleSaveCancelled()"};
        // Each outcome runs with and without a file already under the target's name, because a job
        // that does not finish must leave such a file as it was.
        for (const bool exists : {false, true}) {
            const char* suffix = exists ? ", existing target" : "";
            QTest::addRow("saved%s", suffix) << "present" << -1 << exists << saved;
            QTest::addRow("missing media%s", suffix) << "missing" << -1 << exists << failed;
            QTest::addRow("cancelled at the first report%s", suffix) << "present" << 0 << exists << cancelled;
            // Relies on the 30 MiB clip giving at least four reports, with work still left after
            // the fourth. A much smaller clip could be finished before the stop.
            QTest::addRow("cancelled in the media%s", suffix) << "present" << 3 << exists << cancelled;
        }
    }

    void saveOutcomes()
    {
        QFETCH(QString, media);
        QFETCH(int, cancelAt);
        QFETCH(bool, targetExists);
        QFETCH(QStringList, expected);
        const QString folder = path("save-outcomes");
        // The folder is shared by the data rows. Emptying it makes the listing further down show
        // only what this row's job left behind.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(ZipFixture::writeFile(path("media/big.mp4"), QByteArray(30 * MiB, 'b')));
        QFile::remove(path("media/missing.mp4"));
        const QString target = folder + "/out.orbundle";
        if (targetExists) {
            QVERIFY(ZipFixture::writeFile(target, "precious"));
        }
        // The missing clip is listed after one that exists, so the failure concerns the second
        // entry of the playlist.
        const QStringList entries = media == "missing" ? QStringList{"media/big.mp4", "media/missing.mp4"}
                                                       : QStringList{"media/big.mp4"};
        if (cancelAt >= 0) {
            // Connected before the job is asked for, since the worker may send its first report as
            // soon as it has the request.
            cancelAtReport(true, cancelAt);
        }
        Recorder recorder(m_manager.get());
        orlamo::test::LogCapture log;

        m_manager->saveBundle(QUrl::fromLocalFile(target), makeSession(entries));
        settle();

        QCOMPARE(recorder.outcome(), expected);
        QVERIFY(!m_manager->saveInProgress());
        QCOMPARE(m_manager->progress(), 0.0);
        QCOMPARE(m_manager->currentPos(), 0);
        QCOMPARE(m_manager->total(), 0);
        QCOMPARE(m_manager->elapsed(), 0);
        // Only the list for a finished save ends with bundleSaved. For "missing media, existing
        // target" this is false, so the folder must still hold out.orbundle, and with its old
        // content "precious".
        const bool saved = expected.last().startsWith("bundleSaved");
        // Only a finished bundle replaces the target; nothing else is ever left in the folder.
        QCOMPARE(tree(folder), (saved || targetExists ? QStringList{"out.orbundle"} : QStringList{}));
        if (saved) {
            QVERIFY(ZipFixture::read(target));
        } else if (targetExists) {
            QCOMPARE(ZipFixture::readFile(target), QByteArray("precious"));
        }
        if (media == "missing") {
            // The session names the clip by a relative path, but the message gives the full one,
            // found through the working directory. The ending is the system's text for a file that
            // does not exist.
            const QString message = "Error while packing \"" + path("media/missing.mp4") + "\" into \""
                                    + QUrlUtils::toFriendlyString(QUrl::fromLocalFile(target))
                                    + "\" - No such file or directory";
            QCOMPARE(recorder.errors(), QStringList{message});
            QVERIFY(log.contains(QtCriticalMsg, "orlamo.bundle.BundleManager", message));
        }
        if (!saved && cancelAt >= 0) {
            QVERIFY(log.contains(QtDebugMsg, "orlamo.bundle.BundleManager", "Bundle save cancelled."));
        }
    }

    void cancelWithoutJobDoesNothing()
    {
        // A cancel pressed after a job ended, or before any, must not end the next job.
        m_manager->cancelSave();
        m_manager->cancelOpen();
        Recorder recorder(m_manager.get());
        saveBundle("first.orbundle", makeSession({}));
        m_manager->cancelSave();
        m_manager->cancelOpen();
        saveBundle("second.orbundle", makeSession({}));
        // The open is tried as well, because the cancelOpen() calls above must not have left a
        // stop waiting for it.
        m_manager->openBundle(url("second.orbundle"));
        settle();
        // No bundleChanged(null) comes before the open, as there was no bundle to close. The
        // bundle's name is its file name without the extension.
        QCOMPARE(recorder.outcome(),
                 (QStringList{"saveInProgressChanged(true)", "saveInProgressChanged(false)", "bundleSaved(first.orbundle)",
                              "saveInProgressChanged(true)", "saveInProgressChanged(false)", "bundleSaved(second.orbundle)",
                              "openInProgressChanged(true)", "openInProgressChanged(false)", "bundleChanged(second)"}));
    }

    void openOutcomes()
    {
        // The volumes 0.25 and 0.75 tell which of the two sessions the application holds. The 40
        // MiB clip makes the second bundle large enough to be stopped at its second report.
        const QString first = makeBundle("first.orbundle", 0.25);
        const QString second = makeBundle("second.orbundle", 0.75, 40 * MiB);
        QVERIFY(ZipFixture::writeFile(path("text.orbundle"), QByteArray("not an archive\n").repeated(100)));
        Recorder recorder(m_manager.get());

        // Opening: the application object takes the bundle's session, with the bundle's folder as
        // its working directory.
        m_manager->openBundle(QUrl::fromLocalFile(first));
        settle();
        QCOMPARE(recorder.outcome(), (QStringList{"openInProgressChanged(true)", "openInProgressChanged(false)",
                                                  "bundleChanged(first)"}));
        BundleInstance* instance = m_manager->bundle();
        QVERIFY(instance);
        QCOMPARE(app()->bundle().data(), instance);
        // The expected value is wrapped because sessionFile() returns an optional and QCOMPARE
        // wants the same type on both sides.
        QCOMPARE(app()->sessionFile(), std::optional<QUrl>(instance->sessionFile()));
        QCOMPARE(app()->session().globalVolume(), std::optional<double>(0.25));
        // Going through QUrlUtils turns the entry into one plain form that can be compared with a
        // path. It must lead to the extracted copy in the bundle's working folder, not to the clip
        // in media/ that was packed.
        const QString clip = QUrlUtils::toString(QUrlUtils::fromString(app()->session().players()[0].playlist()[0].url()));
        QCOMPARE(clip, instance->workingDir().absoluteFilePath("first.mp4"));
        QCOMPARE(ZipFixture::readFile(clip), QByteArray(1000, 'c'));

        // Another open closes the open bundle first.
        recorder.clear();
        m_manager->openBundle(QUrl::fromLocalFile(second));
        settle();
        // The old bundle is gone before the new job starts, so between the two signals the
        // application has no bundle at all.
        QCOMPARE(recorder.outcome(), (QStringList{"bundleChanged(null)", "openInProgressChanged(true)",
                                                  "openInProgressChanged(false)", "bundleChanged(second)"}));
        QCOMPARE(app()->session().globalVolume(), std::optional<double>(0.75));

        // Cancelled during the large clip: nothing stays open, and the next open works.
        recorder.clear();
        // The second report, counted from 0.
        const QMetaObject::Connection cancel = cancelAtReport(false, 1);
        m_manager->openBundle(QUrl::fromLocalFile(second));
        settle();
        disconnect(cancel);
        // bundleChanged(null) comes twice for different reasons: first the open bundle is closed,
        // then the cancelled job tells that it has none to offer.
        QCOMPARE(recorder.outcome(), (QStringList{"bundleChanged(null)", "openInProgressChanged(true)",
                                                  "openInProgressChanged(false)", "bundleOpenCancelled()",
                                                  "bundleChanged(null)"}));
        QVERIFY(!m_manager->bundle());
        QVERIFY(!app()->bundle());
        QVERIFY(!app()->sessionFile());

        // Not an archive: the error, and nothing open. Both requests run before the GUI thread
        // hears of the first bundle, which the second closes: its report must still be usable.
        recorder.clear();
        m_manager->openBundle(QUrl::fromLocalFile(first));
        m_manager->openBundle(url("text.orbundle"));
        settle();
        QCOMPARE(recorder.outcome(),
                 (QStringList{"openInProgressChanged(true)", "openInProgressChanged(false)", "bundleChanged(first)",
                              "bundleChanged(null)", "openInProgressChanged(true)", "bundleError(text.orbundle)",
                              "openInProgressChanged(false)", "bundleChanged(null)"}));
        // A file that is no archive already fails at opening. An archive with a bad entry gives a
        // different message, "Error while extracting from".
        QVERIFY(recorder.errors().first().startsWith("Cannot open file \"" + path("text.orbundle") + "\" - "));
        QVERIFY(!m_manager->bundle());
        QVERIFY(!app()->bundle());
        QCOMPARE(m_manager->progress(), 0.0);
        QCOMPARE(m_manager->total(), 0);

        // Closing with nothing open says nothing.
        recorder.clear();
        m_manager->closeBundle();
        settle();
        // Compares the full list, so that changes of the progress properties would be noticed too.
        QCOMPARE(recorder.all(), QStringList());
    }

    void openProgressIsTheBundleFileRead()
    {
        const QString bundle = makeBundle("progress.orbundle");
        // The total for an open is the size of the bundle file on disk, not the size of the data
        // that comes out of it.
        const QString size = QString::number(QFileInfo(bundle).size());
        Recorder recorder(m_manager.get());
        orlamo::test::LogCapture log;
        m_manager->openBundle(QUrl::fromLocalFile(bundle));
        settle();
        // One report takes the position from 0 to the full file size, so progress goes straight to
        // 1. The properties are back at 0 before bundleChanged names the new bundle.
        QCOMPARE(recorder.all(), (QStringList{"openInProgressChanged(true)", "totalChanged(" + size + ")",
                                              "progressChanged(1)", "currentPosChanged(" + size + ")",
                                              "openInProgressChanged(false)", "progressChanged(0)",
                                              "currentPosChanged(0)", "totalChanged(0)", "bundleChanged(progress)"}));
        QVERIFY(log.contains(QtDebugMsg, "orlamo.bundle.BundleManager", "Opening bundle: \"progress.orbundle\""));
        // The log also has the report at position 0. It does not show in the list above as a
        // progress signal, because progress and position were 0 already and only the total
        // changed.
        QVERIFY(log.contains(QtDebugMsg, "orlamo.bundle.BundleManager",
                             "Open progress: 0 ( 0 / " + size + " ) in 0s"));
    }

    void hostileBundlesLeaveNothingOpen_data()
    {
        QTest::addColumn<BundleMaker>("make");
        // The odd entry comes second, after a session that can be read. The name is captured by
        // value, since the maker runs only later, in the test function.
        auto named = [](QByteArray name) {
            return BundleMaker([name](const QString&) {
                return ZipFixture::raw({{"Session.orlamo", R"({"players": []})"}, {name, "bad"}});
            });
        };
        QTest::newRow("parent") << named("../escaped");
        // Goes one folder down and two up, which ends in the same place as "../escaped" without
        // beginning with two dots.
        QTest::newRow("down then two up") << named("sub/../../escaped");
        QTest::newRow("absolute path") << BundleMaker([](const QString& sandbox) {
            return ZipFixture::raw({{"Session.orlamo", "{}"}, {(sandbox + "/escaped").toUtf8(), "bad"}});
        });
        QTest::newRow("symbolic link") << BundleMaker([](const QString& sandbox) {
            // The mode 0120777 marks the entry as a symbolic link in Unix terms, and the entry's
            // data is the path the link points to.
            return ZipFixture::raw({{"Session.orlamo", "{}"}, {"link", (sandbox + "/escaped").toUtf8(), 0120777}});
        });
        QTest::newRow("stored data past its declared size") << BundleMaker([](const QString&) {
            // The entry holds 1048576 bytes but declares 10. The mode 0100644 is that of a regular
            // file.
            return ZipFixture::raw({{"long.mp4", QByteArray(MiB, 'x'), 0100644, 10}});
        });
    }

    void hostileBundlesLeaveNothingOpen()
    {
        QFETCH(BundleMaker, make);
        const QString good = makeBundle("good.orbundle");
        QVERIFY(ZipFixture::writeFile(path("hostile.orbundle"), make(m_sandbox.path())));
        // A good bundle is opened first, to show that a failed open does not leave the earlier
        // bundle or its session in place.
        m_manager->openBundle(QUrl::fromLocalFile(good));
        settle();
        QVERIFY(app()->bundle());
        // Taken after the hostile file has been written and the good bundle extracted, so neither
        // counts as added later.
        const QStringList before = tree(orlamo::test::isolatedRoot());

        Recorder recorder(m_manager.get());
        m_manager->openBundle(url("hostile.orbundle"));
        settle();

        QCOMPARE(recorder.outcome(), (QStringList{"bundleChanged(null)", "openInProgressChanged(true)",
                                                  "bundleError(hostile.orbundle)", "openInProgressChanged(false)",
                                                  "bundleChanged(null)"}));
        QVERIFY2(recorder.errors().first().startsWith("Error while extracting from " + path("hostile.orbundle") + " - "),
                 qPrintable(recorder.errors().first()));
        QVERIFY(!m_manager->bundle());
        QVERIFY(!app()->bundle());
        QVERIFY(!app()->sessionFile());
        // The application falls back to a default session instead of keeping the one from the good
        // bundle.
        QCOMPARE(app()->session(), Session());
        QVERIFY(!QFileInfo::exists(path("escaped")));
        // Whatever was written lies inside the hostile bundle's own folder.
        QStringList added = tree(orlamo::test::isolatedRoot());
        // Takes the old paths out of the new listing, which leaves what the failed open has
        // written.
        for (const QString& item : before) {
            added.removeOne(item);
        }
        for (const QString& item : std::as_const(added)) {
            // The extraction folder is named after the bundle, so an entry that landed beside it
            // would have no "/hostile" in its path and would fail here.
            QVERIFY2(item.contains("/hostile"), qPrintable(item));
            QVERIFY2(!QFileInfo(orlamo::test::isolatedRoot() + "/" + item).isSymLink(), qPrintable(item));
        }
    }

    void exportRoadThroughTheApplication()
    {
        QVERIFY(ZipFixture::writeFile(path("media/exported.mp4"), "exported clip"));
        app()->setSession(makeSession({"media/exported.mp4"}, 0.125));
        Recorder recorder(m_manager.get());
        // The state would answer beforeExportSessionBundleAs; the application object then hands
        // a copy of its session to the bundle manager.
        app()->exportSessionBundleAs(url("exported.orbundle"));
        app()->writeExportedBundle(url("exported.orbundle"));
        // Gives the handover to the manager a round of its own before settle() starts.
        QCoreApplication::sendPostedEvents();
        settle();
        QCOMPARE(recorder.outcome(), (QStringList{"saveInProgressChanged(true)", "saveInProgressChanged(false)",
                                                  "bundleSaved(exported.orbundle)"}));
        const auto entries = ZipFixture::read(path("exported.orbundle"));
        QVERIFY(entries);
        // Entry 0 is the session and entry 1 the clip, stored under its bare file name: the folder
        // "media/" is dropped.
        QCOMPARE(entries->size(), 2);
        QCOMPARE(entries->at(1).name, QByteArray("exported.mp4"));
        QCOMPARE(entries->at(1).data, QByteArray("exported clip"));
        // An export changes nothing on the application's side.
        QVERIFY(!app()->sessionFile());
        // Packing renames the clip only in the bundle's copy of the session; the application's own
        // session keeps the relative path.
        QCOMPARE(app()->session().players()[0].playlist()[0].url(), std::string("media/exported.mp4"));
    }

    void jobKeepsItsWorkingDirectory()
    {
        // Both folders have the same relative clip path with different content, so the bytes in
        // the bundle tell which folder the job has used.
        QVERIFY(QDir().mkpath(path("first/media")));
        QVERIFY(QDir().mkpath(path("second/media")));
        QVERIFY(ZipFixture::writeFile(path("first/media/clip.mp4"), "first"));
        QVERIFY(ZipFixture::writeFile(path("second/media/clip.mp4"), "second"));
        app()->setWorkingDirectory(path("first"));

        // The worker is busy while the GUI moves on to another folder.
        QSemaphore release;
        // Holds the worker, so the save below is still waiting in its queue when the working
        // directory changes. The lambda refers to a local semaphore, which is fine because
        // settle() does not return before the lambda has ended.
        QMetaObject::invokeMethod(m_manager->worker().data(), [&release] { release.acquire(); }, Qt::QueuedConnection);
        m_manager->saveBundle(url("folder.orbundle"), makeSession({"media/clip.mp4"}));
        app()->setWorkingDirectory(path("second"));
        // Has to come before settle(), which would otherwise wait for a worker that is itself
        // waiting for this release.
        release.release();
        settle();

        const auto entries = ZipFixture::read(path("folder.orbundle"));
        QVERIFY(entries);
        // The folder was taken when the save was asked for. Had the job looked it up when it ran,
        // this would read "second".
        QCOMPARE(entries->at(1).data, QByteArray("first"));
    }

    void bundleNamedBeforeTheManagerOpensLater()
    {
        const QString bundle = makeBundle("early.orbundle", 0.625);
        // The manager was needed only to make the bundle; from here on nobody listens.
        m_manager.reset();

        // As at start-up: the application asks for the bundle before any manager listens.
        app()->openSession(QUrl::fromLocalFile(bundle));
        QCoreApplication::sendPostedEvents();
        QVERIFY(!app()->bundle());
        m_manager = std::make_unique<BundleManager>();
        settle();
        QVERIFY(app()->bundle());
        QCOMPARE(app()->bundle()->bundleFile(), QUrl::fromLocalFile(bundle));
        QCOMPARE(app()->session().globalVolume(), std::optional<double>(0.625));

        // Handed over once: the next manager opens nothing by itself.
        app()->newSession();
        settle();
        // The new manager is built before the assignment destroys the old one, so both exist for a
        // moment.
        m_manager = std::make_unique<BundleManager>();
        Recorder recorder(m_manager.get());
        settle();
        QCOMPARE(recorder.all(), QStringList());
        QVERIFY(!app()->bundle());
    }

    void temporaryFolderGoesWithTheManager()
    {
        const QString bundle = makeBundle("temporary.orbundle");
        m_manager->openBundle(QUrl::fromLocalFile(bundle));
        settle();
        QVERIFY(m_manager->bundle());
        // Takes the parent of the working folder: the bundle extracted to X/temporary gives X, the
        // folder this manager uses for its files. The inner "temporary" is just this bundle's
        // name.
        const QString temporary = QFileInfo(m_manager->bundle()->workingDir().absolutePath()).absolutePath();
        QVERIFY(temporary.startsWith(orlamo::test::isolatedRoot() + "/tmp/"));
        QVERIFY(QFileInfo::exists(temporary + "/temporary/Session.orlamo"));
        app()->newSession();
        settle();
        // Closing keeps the files; the manager's end removes them.
        QVERIFY(QFileInfo::exists(temporary + "/temporary/Session.orlamo"));
        m_manager.reset();
        QVERIFY(!QFileInfo::exists(temporary));
        // cleanup() needs a manager to work with.
        m_manager = std::make_unique<BundleManager>();
    }

    void singletonOfTheQmlEngine()
    {
        const QString bundle = makeBundle("engine.orbundle");
        // Declared outside the block, because it is checked after the engine has gone.
        QString temporary;
        {
            QQmlEngine engine;
            QQmlComponent component(&engine);
            component.setData("import QtQml\nimport Orlamo.Main\nQtObject {\n"
                              " property QtObject manager: BundleManager\n"
                              " property bool idle: !BundleManager.openInProgress && !BundleManager.saveInProgress"
                              " && BundleManager.bundle === null && BundleManager.total === 0\n}\n",
                              QUrl("qrc:/singleton.qml"));
            // Declared after the engine and so destroyed before it. create() returns null when the
            // component has errors, which the next check then prints.
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            QVERIFY(object->property("idle").toBool());
            auto* manager = qobject_cast<BundleManager*>(object->property("manager").value<QObject*>());
            QVERIFY(manager);
            manager->openBundle(QUrl::fromLocalFile(bundle));
            // settle() waits for the worker of m_manager, not for the one behind the engine's
            // manager, so this polls while events are handled.
            QTRY_VERIFY(manager->bundle());
            temporary = QFileInfo(manager->bundle()->workingDir().absolutePath()).absolutePath();
            QVERIFY(QFileInfo::exists(temporary));
            app()->newSession();
            QTRY_VERIFY(!manager->bundle());
        }
        // The engine owns its singleton: with the engine go the manager, its thread and its files.
        QVERIFY(!QFileInfo::exists(temporary));
    }

    // The program's end destroys the manager while a job runs: the job is cancelled, not waited
    // for. The job is held at its first progress report until the destructor has asked for the
    // stop (the thread's interruption request comes right after it), so the stop always lands
    // in the middle of the job, however loaded the machine is.
    void destructionCancelsTheRunningJob_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("export") << true;
        QTest::newRow("open") << false;
    }

    void destructionCancelsTheRunningJob()
    {
        QFETCH(bool, save);
        QVERIFY(ZipFixture::writeFile(path("media/long.mp4"), QByteArray(64 * MiB, 'l')));
        // A save needs only the target's name. For an open the bundle is made here, before the
        // slots below are connected, so that its own save does not set any of the flags.
        const QString bundle = save ? path("long.orbundle") : makeBundle("opened.orbundle", 0.25, 64 * MiB);

        BundleManagerWorker* worker = m_manager->worker().data();
        QSemaphore started;
        // Atomic because the worker thread sets these flags and the GUI thread reads them. The
        // lambdas refer to them by reference; the manager is reset before they go out of scope.
        std::atomic<bool> held{false};
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
        auto holdAtFirstReport = [&] {
            // exchange() returns the old value, so only the first report gets past this and later
            // ones return at once.
            if (held.exchange(true)) {
                return;
            }
            // Tells the GUI thread that the job is running, and must come before the wait: the GUI
            // thread destroys the manager only after this.
            started.release();
            QDeadlineTimer bound(120000); // only a real hang gets this far
            while (!QThread::currentThread()->isInterruptionRequested() && !bound.hasExpired()) {
                QThread::msleep(1);
            }
        };
        if (save) {
            connect(worker, &BundleManagerWorker::bundleSaveProgress, worker, holdAtFirstReport, Qt::DirectConnection);
            // Direct, so that the flag is set during the emission, while the worker still exists.
            connect(worker, &BundleManagerWorker::bundleSaveCancelled, worker, [&] { cancelled = true; },
                    Qt::DirectConnection);
            connect(worker, &BundleManagerWorker::bundleSaved, worker, [&] { finished = true; }, Qt::DirectConnection);
            m_manager->saveBundle(QUrl::fromLocalFile(bundle), makeSession({"media/long.mp4"}));
        } else {
            connect(worker, &BundleManagerWorker::bundleOpenProgress, worker, holdAtFirstReport, Qt::DirectConnection);
            connect(worker, &BundleManagerWorker::bundleOpenCancelled, worker, [&] { cancelled = true; },
                    Qt::DirectConnection);
            connect(worker, &BundleManagerWorker::bundleChanged, worker,
                    [&](BundleInstance* opened) { finished = finished || opened != nullptr; }, Qt::DirectConnection);
            m_manager->openBundle(QUrl::fromLocalFile(bundle));
        }
        // Without this wait the manager could be gone before the job had started, and no running
        // job would have been cancelled.
        QVERIFY(started.tryAcquire(1, 120000));
        m_manager.reset();

        QVERIFY(cancelled);
        QVERIFY(!finished);
        if (save) {
            // Nothing under the target's name, and no temporary file beside it.
            QVERIFY(!QFileInfo::exists(bundle));
            // Looks at the sandbox itself and not below it, so media/long.mp4 does not match.
            QCOMPARE(QDir(m_sandbox.path()).entryList({"long*"}, QDir::Files | QDir::Hidden), QStringList());
        }
        m_manager = std::make_unique<BundleManager>();
    }

    void jobsAfterTheEndAreCancelledAtOnce()
    {
        // Made before cancelAll(), since no save gets through afterwards.
        const QString bundle = makeBundle("late.orbundle");
        Recorder recorder(m_manager.get());
        // Unlike cancelSave() and cancelOpen(), which leave later jobs alone, this stop stays in
        // force: both jobs asked for below must end as cancelled.
        m_manager->cancelAll();
        m_manager->saveBundle(url("late-export.orbundle"), makeSession({}));
        m_manager->openBundle(QUrl::fromLocalFile(bundle));
        settle();
        QVERIFY(!QFileInfo::exists(path("late-export.orbundle")));
        QVERIFY(!m_manager->bundle());
        QVERIFY(recorder.all().contains("bundleSaveCancelled()"));
        QVERIFY(recorder.all().contains("bundleOpenCancelled()"));
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
ORLAMO_TEST_MAIN(TestBundleManager)
#include "tst_BundleManager.moc"
