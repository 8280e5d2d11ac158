/*
 * Copies a range of one file into another with CheckedFileCopy::copy() on plain file descriptors,
 * and compares the bytes, the count, the truncated flag and the CRC with values worked out here.
 * The data rows vary offset and length around the copier's own sizes and also open the target for
 * appending. File holds the descriptors, and crc32Of() is the independent reference.
 */
#include "ZipFixture.h"

#include "bundle/CheckedFileCopy.h"
#include "support/TestHarness.h"

#include <QTemporaryDir>
#include <QTest>

#include <stop_token>

#include <fcntl.h>
#include <unistd.h>

using orlamo::bundle::CheckedFileCopy;
using orlamo::test::ZipFixture;

namespace
{

// The common CRC-32 worked out bit by bit: it starts with all bits set and is inverted at the end.
// Slow, but without a table.
quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        // Without the cast a byte of 0x80 could be widened to 0xFFFFFF80 and change the upper 24
        // bits as well.
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // 0U - 1U gives all bits set and 0U - 0U none, so the polynomial is mixed in only when
            // the lowest bit was 1.
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

// Owns a descriptor and closes it. A failed open leaves a negative handle for the caller to check.
// Copying is forbidden, as two owners would close the same number twice.
class File
{
public:
    File(const QString& path, int flags)
        : m_handle(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644))
    {
    }
    ~File()
    {
        if (m_handle >= 0) {
            ::close(m_handle);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int handle() const { return m_handle; }

private:
    int m_handle;
};

} // namespace

class TestCheckedFileCopy : public QObject
{
    Q_OBJECT

private slots:
    void copiesTheRangeAndItsCrc_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("available"); // bytes of the source from the offset on
        QTest::addColumn<bool>("append");      // a target opened for appending takes no splice

        constexpr qint64 part = CheckedFileCopy::WriteSize;
        constexpr qint64 step = CheckedFileCopy::StepSize;
        QTest::newRow("one byte") << qint64(0) << qint64(1) << qint64(1) << false;
        QTest::newRow("aligned, whole parts") << qint64(4096) << 3 * part << 3 * part << false;
        QTest::newRow("unaligned, parts and a bit") << qint64(1341) << 3 * part + 17 << 3 * part + 17 << false;
        QTest::newRow("unaligned, one byte short of a page") << qint64(4095) << part - 1 << part - 1 << false;
        QTest::newRow("across a step") << qint64(77) << step + part + 5 << step + part + 5 << false;
        QTest::newRow("through the buffer") << qint64(1341) << 2 * CheckedFileCopy::CheckBufferSize + 3
                                            << 2 * CheckedFileCopy::CheckBufferSize + 3 << true;
        // Asks for five parts while the source has two and 100 bytes: copied must be 2 * part +
        // 100 and truncated true.
        QTest::newRow("source ends early") << qint64(1341) << 5 * part << 2 * part + 100 << false;
        QTest::newRow("source ends early, through the buffer") << qint64(99) << 5 * part << part + 1 << true;
    }

    void copiesTheRangeAndItsCrc()
    {
        QFETCH(qint64, offset);
        QFETCH(qint64, size);
        QFETCH(qint64, available);
        QFETCH(bool, append);

        QTemporaryDir sandbox;
        QVERIFY(sandbox.isValid());
        // The bytes before the offset are random too, so a copy from the wrong place would show.
        const QByteArray source = ZipFixture::randomBytes(offset + available, 21);
        QFile sourceFile(sandbox.filePath("source"));
        QVERIFY(sourceFile.open(QIODevice::WriteOnly) && sourceFile.write(source) == source.size());
        // Closing writes out QFile's buffer before the file is opened again by descriptor.
        sourceFile.close();

        const File from(sandbox.filePath("source"), O_RDONLY);
        const File to(sandbox.filePath("copy"), O_RDWR | O_CREAT | (append ? O_APPEND : 0));
        QVERIFY(from.handle() >= 0 && to.handle() >= 0);
        // The token comes from a source that is never asked to stop, so stopped must stay false.
        const CheckedFileCopy::Result result =
            CheckedFileCopy::copy(from.handle(), offset, to.handle(), size, std::stop_source().get_token());

        const QByteArray expected = source.mid(offset, available);
        QCOMPARE(result.error, QString());
        QVERIFY(!result.stopped);
        QCOMPARE(result.truncated, available < size);
        QCOMPARE(result.copied, available);
        // The CRC is compared only when the whole range was there.
        if (available == size) {
            QCOMPARE(result.crc32, crc32Of(expected));
        }
        QVERIFY(ZipFixture::readFile(sandbox.filePath("copy")) == expected);
    }
};

ORLAMO_TEST_MAIN(TestCheckedFileCopy)
#include "tst_CheckedFileCopy.moc"
