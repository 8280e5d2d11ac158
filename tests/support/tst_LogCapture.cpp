/*
 * Tests LogCapture in two ways: nested captures on one thread, and captures that come and go while
 * other threads log. Both tests write through one logging category and compare the recorded lines
 * with the lines sent.
 */
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QLoggingCategory>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using orlamo::test::LogCapture;

namespace
{

Q_LOGGING_CATEGORY(_logger_test, "orlamo.test.LogCapture")

} // namespace

class TestLogCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nestedCapturesEachRecordWhileTheyLive()
    {
        LogCapture outer;
        qCWarning(_logger_test) << "before";
        {
            LogCapture inner;
            qCWarning(_logger_test) << "both";
            {
                LogCapture innermost;
                qCWarning(_logger_test) << "all three";
                // The innermost capture has recorded one line, because "before" and "both" were
                // logged before it was constructed.
                QCOMPARE(innermost.messages(), QStringList{QStringLiteral("all three")});
            }
            qCWarning(_logger_test) << "inner again";
            QCOMPARE(inner.messages(),
                     (QStringList{QStringLiteral("both"), QStringLiteral("all three"), QStringLiteral("inner again")}));
        }
        qCWarning(_logger_test) << "after";
        QCOMPARE(outer.messages(), (QStringList{QStringLiteral("before"), QStringLiteral("both"),
                                                QStringLiteral("all three"), QStringLiteral("inner again"),
                                                QStringLiteral("after")}));
        QVERIFY(outer.contains(QtWarningMsg, QStringLiteral("orlamo.test.LogCapture"), QStringLiteral("after")));
    }

    void threadsLogWhileCapturesComeAndGo()
    {
        constexpr int threadCount = 4;
        constexpr int linesPerThread = 2000;
        LogCapture outer;
        // Holds the workers back until all four threads exist, so that their logging overlaps with
        // the captures created below.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&go] {
                while (!go.load()) {
                    std::this_thread::yield();
                }
                // linesPerThread is a constexpr int, so the lambda can read it without capturing
                // it.
                for (int i = 0; i < linesPerThread; ++i) {
                    qCDebug(_logger_test) << "worker line";
                }
            });
        }
        go.store(true);
        // Short-lived captures on this thread's stack while the workers log.
        for (int i = 0; i < 300; ++i) {
            LogCapture passing;
            qCDebug(_logger_test) << "main line";
        }
        // Join before comparing: a failing QCOMPARE returns from the method, and destroying a
        // std::thread that is still joinable terminates the program. The workers also hold a
        // reference to the local flag.
        for (std::thread& thread : threads) {
            thread.join();
        }
        // The outer capture spans the whole run, so it must hold 4 * 2000 = 8000 worker lines,
        // none lost or doubled while the short-lived captures came and went.
        QCOMPARE(outer.count(QStringLiteral("worker line")), threadCount * linesPerThread);
        QCOMPARE(outer.count(QStringLiteral("main line")), 300);
    }
};

ORLAMO_TEST_MAIN(TestLogCapture)

#include "tst_LogCapture.moc"
