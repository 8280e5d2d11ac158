/*
 * Checks that AsyncFileReader hands out a file's content in order, as chunks lying in a fixed set
 * of buffers that the caller owns. The tests write random bytes to a source file, open it
 * unbuffered, lend the reader one block of storage cut into pieces of BufferSize, and pull chunks
 * with next(). A positive size means data, 0 the end and -1 a failed read, and the last two repeat
 * on further calls. Because reading runs ahead of the calls, file and storage are declared before
 * the reader and so outlive it.
 */
#include "ZipFixture.h"

#include "bundle/AsyncFileReader.h"
#include "support/TestHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <thread>

using orlamo::bundle::AsyncFileReader;
using orlamo::test::ZipFixture;

namespace
{

// The type is qint64 so that products such as 6 * BufferSize match the "size" column, whose rows
// must be given in its exact type.
constexpr qint64 BufferSize = 4096;

// Reads its first chunk, then fails.
class FailingFile : public QFile
{
public:
    using QFile::QFile;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The first call sees 0 and goes through to the real file; the second sees 1 and fails.
        if (m_reads++ > 0) {
            setErrorString(QStringLiteral("Input/output error"));
            // By QIODevice's rule -1 reports an error, whereas 0 could pass for the end of the
            // file.
            return -1;
        }
        return QFile::readData(data, maxSize);
    }

private:
    int m_reads = 0;
};

} // namespace

class TestAsyncFileReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeSource(const QByteArray& content)
    {
        const QString path = m_dir.filePath("source.bin");
        if (!ZipFixture::writeFile(path, content)) {
            // With an empty path the caller's file.open() fails, so a source that could not be
            // written shows up in the QVERIFY there.
            return {};
        }
        return path;
    }

private Q_SLOTS:
    void readsInOrderThroughTheBuffersInTurn_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("buffers");
        // The first next() is already the end: no buffer is used, yet buffer 0 must have been
        // waited for.
        QTest::newRow("empty file") << qint64(0) << 3;
        QTest::newRow("less than a buffer") << qint64(100) << 3;
        QTest::newRow("whole buffers") << 6 * BufferSize << 3;
        // 163847 bytes make 40 full chunks and one of 7 bytes. That last one lies in buffer 40 % 4
        // = 0, and the end takes buffer 1.
        QTest::newRow("many rounds and a bit") << 40 * BufferSize + 7 << 4;
        QTest::newRow("two buffers") << 9 * BufferSize + 1 << 2;
    }

    void readsInOrderThroughTheBuffersInTurn()
    {
        QFETCH(qint64, size);
        QFETCH(int, buffers);
        const QByteArray content = ZipFixture::randomBytes(size, 31);
        QFile file(writeSource(content));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QByteArray storage(buffers * BufferSize, Qt::Uninitialized);
        // The callback may run on another thread than the test, so both sides take this lock
        // around the list.
        std::mutex waitedMutex;
        QList<int> waited;
        AsyncFileReader reader(file, storage.data(), buffers, BufferSize, [&](int buffer) {
            const std::lock_guard lock(waitedMutex);
            waited.append(buffer);
        });

        QByteArray read;
        QList<int> used;
        AsyncFileReader::Chunk chunk = reader.next();
        while (chunk.size > 0) {
            used.append(chunk.buffer);
            read.append(reader.data(chunk), chunk.size);
            chunk = reader.next();
        }
        QVERIFY(read == content);
        // The end stays the last chunk.
        QCOMPARE(reader.next().size, 0);
        QList<int> expected;
        for (int i = 0; i < used.size(); ++i) {
            expected.append(i % buffers);
        }
        QCOMPARE(used, expected);
        // Every buffer was waited for before it was filled, the end's included.
        const std::lock_guard lock(waitedMutex);
        // With six whole chunks and three buffers this is 0,1,2,0,1,2 and then 6 % 3 = 0. The end
        // is found by a read that brings nothing, and that read needs a buffer too.
        QCOMPARE(waited, expected + QList<int>{int(used.size() % buffers)});
    }

    void heldChunkIsNotOverwritten()
    {
        // Two buffers: while the first chunk is held, only the second may be read ahead.
        const QByteArray content = ZipFixture::randomBytes(8 * BufferSize, 32);
        QFile file(writeSource(content));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QByteArray storage(2 * BufferSize, Qt::Uninitialized);
        AsyncFileReader reader(file, storage.data(), 2, BufferSize, [](int) {});

        const AsyncFileReader::Chunk first = reader.next();
        QCOMPARE(first.size, BufferSize);
        // Time for a reader that did not wait to overwrite it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QVERIFY(QByteArray(reader.data(first), first.size) == content.left(BufferSize));
        // Asking for the next chunk gives the first one's buffer back, so buffer 0 may now be
        // refilled while buffer 1 has to stay as it is.
        const AsyncFileReader::Chunk second = reader.next();
        QCOMPARE(second.buffer, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QVERIFY(QByteArray(reader.data(second), second.size) == content.mid(BufferSize, BufferSize));
    }

    void failedReadEndsWithItsReason()
    {
        const QByteArray content = ZipFixture::randomBytes(5 * BufferSize, 33);
        FailingFile file(writeSource(content));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QByteArray storage(3 * BufferSize, Qt::Uninitialized);
        AsyncFileReader reader(file, storage.data(), 3, BufferSize, [](int) {});

        const AsyncFileReader::Chunk first = reader.next();
        QCOMPARE(first.size, BufferSize);
        QVERIFY(QByteArray(reader.data(first), first.size) == content.left(BufferSize));
        // The file holds five buffers of data, so only the failing second read can end it here.
        QCOMPARE(reader.next().size, -1);
        QCOMPARE(reader.next().size, -1);
        QCOMPARE(reader.errorString(), QStringLiteral("Input/output error"));
    }

    void stopsWhenDestroyedHalfWay()
    {
        const QByteArray content = ZipFixture::randomBytes(64 * BufferSize, 34);
        QFile file(writeSource(content));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QByteArray storage(2 * BufferSize, Qt::Uninitialized);
        {
            AsyncFileReader reader(file, storage.data(), 2, BufferSize, [](int) {});
            QCOMPARE(reader.next().size, BufferSize);
        }
        // The reader read no further than its buffers allowed, and left the file to its owner.
        QVERIFY(file.isOpen());
        // Of 64 buffers of data at most two, 8192 bytes, can have been read: the chunk still held
        // and the one read ahead. The position is looked at after the reader is gone, when nothing
        // else moves it.
        QVERIFY(file.pos() <= 2 * BufferSize);
    }
};

ORLAMO_TEST_MAIN(TestAsyncFileReader)
#include "tst_AsyncFileReader.moc"
