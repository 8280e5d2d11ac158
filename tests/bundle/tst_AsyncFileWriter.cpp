/*
 * Checks that AsyncFileWriter puts blocks out in the order they were queued, either to a file or
 * to a callback, and that one failure ends it for good. write() queues a block, so true from it
 * does not mean the block has gone out; flush() waits for the queue and reports how it went. A
 * block that borrows memory carries a buffer number, and waitForBuffer() has to come before that
 * memory is filled again. Blocks that own their bytes pass NoBuffer.
 */
#include "bundle/AsyncFileWriter.h"
#include "support/TestHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using orlamo::bundle::AsyncFileWriter;

class TestAsyncFileWriter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void writesInOrderAndReleasesBuffers()
    {
        QFile file(m_dir.filePath("ordered.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray expected;
        {
            AsyncFileWriter writer(file);
            // Two buffers used in turn, as the packer does, with owned blocks in between.
            QByteArray buffers(2 * 65536, Qt::Uninitialized);
            for (int i = 0; i < 200; ++i) {
                const int buffer = i % 2;
                // fromRawData() below does not copy, so a queued block still points into this
                // memory. Without the wait, round 2 could put its 'c' over the 'a' of round 0
                // before that was written.
                writer.waitForBuffer(buffer);
                char* data = buffers.data() + buffer * 65536;
                memset(data, 'a' + i % 26, 65536);
                QVERIFY(writer.write(QByteArray::fromRawData(data, 65536), buffer));
                // This is a copy of its own, filled separately, so reusing the buffer cannot
                // change what is expected.
                expected += QByteArray(65536, char('a' + i % 26));
                const QByteArray header = QByteArray::number(i);
                QVERIFY(writer.write(header, AsyncFileWriter::NoBuffer));
                expected += header;
            }
            // The buffers are declared after the writer and go first at the end of this scope, so
            // no queued block may point into them by then.
            QVERIFY(writer.flush());
            QCOMPARE(writer.error(), QFileDevice::NoError);
        }
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }

    void failureStopsWriting()
    {
        QFile file(m_dir.filePath("read-only.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first opening just creates the file. Opened again for reading, it exists and is
        // open, so the failure comes from the write itself.
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        AsyncFileWriter writer(file);
        // The block is accepted because nothing has been tried yet; the flush below brings the
        // failure to light.
        QVERIFY(writer.write("first", AsyncFileWriter::NoBuffer));
        QVERIFY(!writer.flush());
        QCOMPARE(writer.error(), QFileDevice::WriteError);
        QVERIFY(!writer.errorString().isEmpty());
        QVERIFY(!writer.write("second", AsyncFileWriter::NoBuffer));
        QVERIFY(!writer.flush());
    }

    void sinkGetsBlocksAtTheirOffsetsUntilOneFails()
    {
        QList<QPair<qint64, QByteArray>> received;
        // The callback stands in for the file: nullopt means the block was taken, a Failure
        // carries the code and text that error() and errorString() return later.
        AsyncFileWriter writer([&received](const QByteArray& block, qint64 offset)
                                   -> std::optional<AsyncFileWriter::Failure> {
            if (block == "bad") {
                return AsyncFileWriter::Failure{QFileDevice::ResourceError, QStringLiteral("No space left")};
            }
            received.append({offset, block});
            return std::nullopt;
        });
        // The offsets go down, 4096 and then 0, to show that blocks keep the order of the queue
        // and are not sorted by position.
        QVERIFY(writer.write("first", AsyncFileWriter::NoBuffer, 4096));
        QVERIFY(writer.write("second", AsyncFileWriter::NoBuffer, 0));
        QVERIFY(writer.flush());
        QVERIFY(writer.write("bad", AsyncFileWriter::NoBuffer, 10));
        QVERIFY(!writer.flush());
        QVERIFY(!writer.write("after", AsyncFileWriter::NoBuffer, 20));
        QVERIFY(!writer.flush());
        QCOMPARE(writer.error(), QFileDevice::ResourceError);
        QCOMPARE(writer.errorString(), QStringLiteral("No space left"));
        // The refused "bad" is not recorded, and "after" does not reach the callback at all.
        const QList<QPair<qint64, QByteArray>> expected{{4096, "first"}, {0, "second"}};
        QCOMPARE(received, expected);
    }

    void destroyedWithBlocksQueued()
    {
        QFile file(m_dir.filePath("dropped.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        auto writer = std::make_unique<AsyncFileWriter>(file);
        for (int i = 0; i < 100; ++i) {
            QVERIFY(writer->write(QByteArray(65536, 'x'), AsyncFileWriter::NoBuffer));
        }
        // There is no flush before this, so the writer may go with many of its 100 blocks still
        // waiting.
        writer.reset();
        // Whatever was written is whole blocks, in order; the rest was dropped.
        QCOMPARE(file.size() % 65536, 0);
    }
};

ORLAMO_TEST_MAIN(TestAsyncFileWriter)
#include "tst_AsyncFileWriter.moc"
