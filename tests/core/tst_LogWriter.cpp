/*
 * Checks that log lines are buffered, kept in order and written to orlamo.log once logging is on
 * and a directory is set. Some tests drive a LogWriterWorker on the test's own thread, where a
 * line can be written during the call and queued flushes run in processEvents(). Others go through
 * LogWriter, whose worker has a thread of its own, and end it with shutdown(). The buffer is
 * bounded, and when it is full the oldest lines go first. To hold the worker's thread still, a
 * test queues a function on it that waits on a semaphore.
 */
#include "core/LogWriter.h"
#include "core/LogWriterWorker.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using orlamo::LogWriter;
using orlamo::LogWriterWorker;

namespace
{

// An unreadable file gives an empty list, so a comparison with expected lines fails. Text ending
// in a newline splits into one empty piece too many; just that last one is dropped, and blank
// lines in between stay.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// The worker object on the writer's thread, to make that thread busy.
QObject* workerOf(const LogWriter& writer)
{
    return writer.worker().data();
}

QStringList numbered(int first, int last)
{
    QStringList lines;
    for (int i = first; i <= last; ++i) {
        lines.append(QStringLiteral("line %1").arg(i));
    }
    return lines;
}

} // namespace

class TestLogWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheLatest2000LinesUntilLoggingIsOn()
    {
        QTemporaryDir dir;
        LogWriterWorker worker;
        for (const QString& line : numbered(1, 2001)) {
            worker.writeLogLine(line);
        }
        worker.setFileLoggingEnabled(true);
        worker.setFileLoggingDirectory(QUrl::fromLocalFile(dir.path()));
        QCoreApplication::processEvents(); // the queued flush that switching on asks for

        const QString path = dir.filePath(QStringLiteral("orlamo.log"));
        QCOMPARE(worker.logFilePath(), path);
        QCOMPARE(readLines(path), numbered(2, 2001));
    }

    void appendsOnlyWhileOn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("orlamo.log"));
        {
            // The inner scope closes this file before the worker opens it. Its line must survive,
            // because the log is appended to.
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("earlier run\n");
        }
        LogWriterWorker worker;
        worker.setFileLoggingDirectory(QUrl::fromLocalFile(dir.path()));
        worker.setFileLoggingEnabled(true);
        worker.writeLogLine(QStringLiteral("a"));
        worker.setFileLoggingEnabled(false);
        // Logging is off, so this line waits in the buffer. Running the events afterwards shows
        // that no flush left over from switching on writes it out.
        worker.writeLogLine(QStringLiteral("b"));
        QCoreApplication::processEvents();
        QCOMPARE(readLines(path), (QStringList{QStringLiteral("earlier run"), QStringLiteral("a")}));

        worker.setFileLoggingEnabled(true);
        QCoreApplication::processEvents();
        QCOMPARE(readLines(path), (QStringList{QStringLiteral("earlier run"), QStringLiteral("a"), QStringLiteral("b")}));
    }

    void unopenableFileKeepsLinesForTheNextTry()
    {
        QTemporaryDir dir;
        // A folder where the log file should be makes every open fail.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("orlamo.log")));
        LogWriterWorker worker;
        worker.setFileLoggingDirectory(QUrl::fromLocalFile(dir.path()));
        worker.setFileLoggingEnabled(true);
        worker.writeLogLine(QStringLiteral("kept 1"));
        worker.writeLogLine(QStringLiteral("kept 2"));
        QVERIFY(QDir(dir.filePath(QStringLiteral("orlamo.log"))).removeRecursively());
        // This line makes the worker try the open again, now with the folder gone, and the two
        // waiting lines are written before it.
        worker.writeLogLine(QStringLiteral("kept 3"));
        QCOMPARE(readLines(dir.filePath(QStringLiteral("orlamo.log"))),
                 (QStringList{QStringLiteral("kept 1"), QStringLiteral("kept 2"), QStringLiteral("kept 3")}));
    }

    // A FIFO or a device at the log file's place is never opened: nothing blocks, lines stay
    // buffered and reach a regular file once one is there.
    void nonRegularLogFileIsNeverOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("fifo with a reader") << QStringLiteral("fifo with a reader");
        QTest::newRow("device") << QStringLiteral("device");
    }

    void nonRegularLogFileIsNeverOpened()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("orlamo.log"));
        int reader = -1;
        if (kind == QStringLiteral("device")) {
            // Writes to /dev/null succeed and vanish, so opening it would lose lines without any
            // error.
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            if (kind == QStringLiteral("fifo with a reader")) {
                // Non-blocking, or this open would itself wait for a writer. With a reader
                // present, opening the FIFO for writing would no longer block, and that is the
                // case this row adds.
                reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
                QVERIFY(reader >= 0);
            }
        }
        // A failed check returns early, so a guard closes the descriptor on every path.
        const auto closeReader = qScopeGuard([reader] {
            if (reader >= 0) {
                ::close(reader);
            }
        });

        LogWriterWorker worker;
        worker.setFileLoggingDirectory(QUrl::fromLocalFile(dir.path()));
        worker.setFileLoggingEnabled(true);
        worker.writeLogLine(QStringLiteral("kept 1")); // would block here for good on a FIFO
        worker.writeLogLine(QStringLiteral("kept 2"));
        QCOMPARE(worker.bufferedLineCount(), std::size_t(2));
        if (reader >= 0) {
            char byte = 0;
            // Without a writer the read gives 0, with a silent one -1; either way no byte came.
            QVERIFY(::read(reader, &byte, 1) <= 0); // nothing was written into it
        }

        // For the device row this removes the link, not the device it points to.
        QVERIFY(QFile::remove(path));
        worker.writeLogLine(QStringLiteral("kept 3"));
        QCOMPARE(readLines(path), (QStringList{QStringLiteral("kept 1"), QStringLiteral("kept 2"), QStringLiteral("kept 3")}));
        QCOMPARE(worker.bufferedLineCount(), std::size_t(0));
    }

    // While the log thread cannot write, lines from every thread wait in the one bounded buffer,
    // not in the thread's event queue.
    void linesWaitingForABusyThreadStayWithinTheLimit()
    {
        QTemporaryDir dir;
        LogWriter writer;
        QSemaphore busy;
        QSemaphore holding;
        // The function keeps the worker's thread inside acquire() until busy is released. Waiting
        // on holding makes sure it has got there before the test logs its lines.
        QVERIFY(QMetaObject::invokeMethod(workerOf(writer), [&] {
            holding.release();
            busy.acquire();
        }, Qt::QueuedConnection));
        QVERIFY(holding.tryAcquire(1, 60000));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // Four threads of 1500 lines overfill the buffer by themselves. They are joined before
            // the numbered lines go in, so those 2000 are the latest and push out what came
            // before.
            threads.emplace_back([&writer, t] {
                for (int i = 1; i <= 1500; ++i) {
                    writer.logLine(QStringLiteral("thread %1 line %2").arg(t).arg(i));
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const QString& line : numbered(1, 2000)) {
            writer.logLine(line);
        }
        QCOMPARE(writer.bufferedLineCount(), LogWriterWorker::MaxBufferedLines);

        // The worker's thread is still held, so these calls must come back without waiting for it;
        // otherwise busy would never be released.
        writer.setFileLoggingEnabled(true);
        writer.setFileLoggingDirectory(QUrl::fromLocalFile(dir.path()));
        busy.release();
        QVERIFY(writer.shutdown(std::chrono::seconds(60)));
        QStringList ours;
        for (const QString& line : readLines(dir.filePath(QStringLiteral("orlamo.log")))) {
            if (!line.startsWith(QStringLiteral("thread "))) {
                ours.append(line);
            }
        }
        QCOMPARE(ours.mid(ours.size() - 2000), numbered(1, 2000));
    }

    // A write stuck in the file system must not hold up the end of the program: shutdown gives
    // up in time, and the writer can then be destroyed without waiting.
    void stuckThreadIsLeftBehind()
    {
        // Held by pointer so that the test can destroy it at a chosen moment, while the thread is
        // still stuck.
        auto writer = std::make_unique<LogWriter>();
        // Owned by the left-behind thread too: it may still be inside acquire() after this test
        // returns, and a semaphore on this stack frame would then be changed under a later test.
        auto stuck = std::make_shared<QSemaphore>();
        auto holding = std::make_shared<QSemaphore>();
        QVERIFY(QMetaObject::invokeMethod(workerOf(*writer), [stuck, holding] {
            holding->release();
            stuck->acquire();
        }, Qt::QueuedConnection));
        QVERIFY(holding->tryAcquire(1, 60000));
        // Nothing has released the semaphore, so the 50 ms run out and shutdown reports false.
        QVERIFY(!writer->shutdown(std::chrono::milliseconds(50)));
        writer->logLine(QStringLiteral("after the end")); // goes nowhere, and does not pile up
        writer.reset(); // must return although the thread still runs
        // Released only once the writer is gone: done earlier, the thread could end in time and
        // hide a destructor that waits for it.
        stuck->release();
    }

    void directorySignalsAndCreation()
    {
        QTemporaryDir dir;
        const QString nested = dir.filePath(QStringLiteral("a/b/c"));
        LogWriterWorker worker;
        QSignalSpy spy(&worker, &LogWriterWorker::logFileChanged);
        worker.setFileLoggingDirectory(QUrl::fromLocalFile(nested));
        // Setting the same directory again is no change and sends no second signal. The folders
        // are made although this test never switches logging on.
        worker.setFileLoggingDirectory(QUrl::fromLocalFile(nested));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), nested + QStringLiteral("/orlamo.log"));
        QVERIFY(QDir(nested).exists());

        // An empty URL takes the directory away, which counts as a change and leaves no log path.
        worker.setFileLoggingDirectory(QUrl());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QString());
        QCOMPARE(worker.logFilePath(), QString());
    }

    void switchingOnTwiceLogsOnce()
    {
        orlamo::test::LogCapture capture;
        LogWriterWorker worker;
        QSignalSpy spy(&worker, &LogWriterWorker::fileLoggingEnabledChanged);
        worker.setFileLoggingEnabled(true);
        // Logging is already on, so neither a signal nor a message follows: the three calls make
        // two changes.
        worker.setFileLoggingEnabled(true);
        worker.setFileLoggingEnabled(false);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(capture.count(QStringLiteral("File logging enabled: true")), 1);
        QCOMPARE(capture.count(QStringLiteral("File logging enabled: false")), 1);
        QVERIFY(capture.contains(QtDebugMsg, QStringLiteral("orlamo.core.LogWriter"),
                                 QStringLiteral("File logging enabled: true")));
    }

    void writerThreadWritesAndShutdownFlushes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("orlamo.log"));
        LogWriter writer;
        QSignalSpy fileSpy(&writer, &LogWriter::logFileChanged);
        writer.setFileLoggingEnabled(true);
        writer.setFileLoggingDirectory(QUrl::fromLocalFile(dir.path()));
        // wait() runs this thread's event loop until the signal comes. Logging was switched on
        // before the directory was set, so both settings can be checked once it has.
        QVERIFY(fileSpy.wait());
        QCOMPARE(fileSpy.at(0).at(0).toString(), path);
        QCOMPARE(writer.logFilePath(), path);
        QVERIFY(writer.fileLoggingEnabled());
        QCOMPARE(writer.fileLoggingDirectory(), QUrl::fromLocalFile(dir.path()));

        for (const QString& line : numbered(1, 500)) {
            writer.logLine(line);
        }
        // Lines still waiting must reach the file before this returns true, so the file can be
        // read right after.
        QVERIFY(writer.shutdown(std::chrono::seconds(10)));
        const QStringList lines = readLines(path);
        // The worker's own debug lines reach the log too; ours must all be there, in order.
        QStringList ours;
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("line "))) {
                ours.append(line);
            }
        }
        QCOMPARE(ours, numbered(1, 500));
        QVERIFY(writer.shutdown(std::chrono::seconds(1))); // a second stop is harmless
    }
};

ORLAMO_TEST_MAIN(TestLogWriter)
#include "tst_LogWriter.moc"
