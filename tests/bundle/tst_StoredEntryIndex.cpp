/*
 * Builds small ZIP archives in memory, some sound and some with one thing altered, and checks
 * which entries StoredEntryIndex lists for each. A data row carries a function that makes the
 * archive and the names expected back. The test runs that function, writes the bytes to a file in
 * a shared sandbox, has the index read it through the open handle, then asks the index about every
 * byte offset. Many altered rows start from the same three entries and patch header fields in
 * place.
 */
#include "ZipFixture.h"

#include "bundle/StoredEntryIndex.h"
#include "support/TestHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

using orlamo::bundle::StoredEntryIndex;
using orlamo::test::ZipFixture;

using ZipMaker = std::function<QByteArray(const QString& sandbox)>;

Q_DECLARE_METATYPE(ZipMaker)

namespace
{

const QByteArray First = ZipFixture::randomBytes(3000, 11);
const QByteArray Second = ZipFixture::randomBytes(70000, 12);
const QByteArray Third = ZipFixture::randomBytes(500, 13);

QByteArray rawThree()
{
    return ZipFixture::raw({{"first.mp4", First}, {"second.mp4", Second}, {"third.mp4", Third}});
}

// The offset of the nth (from 0) occurrence of a record signature.
qsizetype recordAt(const QByteArray& zip, const char* signature, int nth)
{
    // The first search starts at 0, each later one a byte past the last hit. The nth record must
    // exist: a miss gives -1, which would send the next search back to the start.
    qsizetype found = -1;
    for (int i = 0; i <= nth; ++i) {
        found = zip.indexOf(signature, found + 1);
    }
    return found;
}

constexpr const char* Local = "PK\x03\x04";
constexpr const char* Central = "PK\x01\x02";

// The change is captured by value because the maker runs later, in the test function. It starts
// from a fresh archive, so no row sees another's change.
ZipMaker spoiled(const std::function<void(QByteArray&)>& spoil)
{
    return [spoil](const QString&) {
        QByteArray zip = rawThree();
        spoil(zip);
        return zip;
    };
}

// Gives the nth entry the same compressed and uncompressed size in its local and central records.
void setSizes(QByteArray& zip, int nth, quint32 size)
{
    const qsizetype local = recordAt(zip, Local, nth);
    const qsizetype central = recordAt(zip, Central, nth);
    for (const qsizetype field : {local + 18, local + 22, central + 20, central + 24}) {
        qToLittleEndian(size, zip.data() + field);
    }
}

} // namespace

class TestStoredEntryIndex : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_sandbox;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.isValid());
    }

    void indexesOnlyWhatLiesWhereBothHeadersSay_data()
    {
        QTest::addColumn<ZipMaker>("make");
        // The data of each entry expected in the index, by name.
        QTest::addColumn<QList<QByteArray>>("expected");
        const QList<QByteArray> all{"first.mp4", "second.mp4", "third.mp4"};

        QTest::newRow("written by libarchive, sizes after the data") << ZipMaker([](const QString& sandbox) {
            const QString path = sandbox + "/libarchive.zip";
            return ZipFixture::write(path, {{"first.mp4", First}, {"second.mp4", Second}, {"third.mp4", Third}})
                       ? ZipFixture::readFile(path)
                       : QByteArray();
        }) << all;
        QTest::newRow("written record by record") << ZipMaker([](const QString&) { return rawThree(); }) << all;
        QTest::newRow("sizes and offset in Zip64 fields") << ZipMaker([](const QString&) {
            return ZipFixture::zip64("first.mp4", First);
        }) << QList<QByteArray>{"first.mp4"};
        QTest::newRow("a comment after the end record") << spoiled([](QByteArray& zip) {
            // With no comment yet, the last two bytes of the end record are the comment length, so
            // it is set to 7 before the seven characters are appended.
            qToLittleEndian(quint16(7), zip.data() + zip.size() - 2);
            zip += "comment";
        }) << all;

        QTest::newRow("deflated") << ZipMaker([](const QString& sandbox) {
            const QString path = sandbox + "/deflated.zip";
            // The empty array on failure matters here: the test stops on it, so a failed write
            // can't pass for an archive with nothing to index.
            return ZipFixture::write(path, {{"first.mp4", First}, {"second.mp4", Second}}, "deflate")
                       ? ZipFixture::readFile(path)
                       : QByteArray();
        }) << QList<QByteArray>{};
        QTest::newRow("encrypted") << spoiled([](QByteArray& zip) {
            // Bit 0 of the flags marks an entry as encrypted; the flags sit at offset 6 in the
            // local header and 8 in the central one. The entries on either side stay listed.
            zip[recordAt(zip, Local, 1) + 6] = char(zip[recordAt(zip, Local, 1) + 6] | 1);
            zip[recordAt(zip, Central, 1) + 8] = char(zip[recordAt(zip, Central, 1) + 8] | 1);
        }) << QList<QByteArray>{"first.mp4", "third.mp4"};
        QTest::newRow("local name other than the central one") << spoiled([](QByteArray& zip) {
            // Offset 30 is the first byte of the local name, which now reads Second.mp4 against
            // second.mp4 in the directory.
            zip[recordAt(zip, Local, 1) + 30] = 'S';
        }) << QList<QByteArray>{"first.mp4", "third.mp4"};
        QTest::newRow("local header offset one byte late") << spoiled([](QByteArray& zip) {
            const qsizetype field = recordAt(zip, Central, 1) + 42;
            qToLittleEndian(qFromLittleEndian<quint32>(zip.constData() + field) + 1, zip.data() + field);
        }) << QList<QByteArray>{"first.mp4", "third.mp4"};
        QTest::newRow("sizes that take in the central directory") << spoiled([](QByteArray& zip) {
            setSizes(zip, 2, static_cast<quint32>(Third.size() + 10));
        }) << QList<QByteArray>{"first.mp4", "second.mp4"};
        QTest::newRow("sizes that take in the next entry") << spoiled([](QByteArray& zip) {
            // 3010 bytes from the first entry's data reach ten bytes into the second's local
            // header. Neither of the two overlapping entries is listed, so only the third is left.
            setSizes(zip, 0, static_cast<quint32>(First.size() + 10));
        }) << QList<QByteArray>{"third.mp4"};
        QTest::newRow("two central records for one entry") << spoiled([](QByteArray& zip) {
            // The second entry's record names the first entry's header and data.
            const qsizetype second = recordAt(zip, Central, 1);
            const qsizetype third = recordAt(zip, Central, 2);
            // The first name is a byte shorter than the second, so the swap changes the
            // directory's length. The size at offset 12 of the end record is rewritten to match,
            // leaving the doubled entry as the only oddity.
            const QByteArray copy = zip.mid(recordAt(zip, Central, 0), second - recordAt(zip, Central, 0));
            zip.replace(second, third - second, copy);
            const qsizetype end = zip.indexOf("PK\x05\x06");
            qToLittleEndian(quint32(end - recordAt(zip, Central, 0)), zip.data() + end + 12);
        }) << QList<QByteArray>{"third.mp4"};
        QTest::newRow("an entry inside another's data") << ZipMaker([](const QString&) {
            // The outer entry's data holds a whole local header and the inner entry's data.
            const QByteArray inner = ZipFixture::raw({{"inner.mp4", Third}});
            // Cut off before the inner archive's directory, so the first central signature in the
            // finished archive belongs to its real directory.
            const QByteArray innerLocal = inner.left(inner.indexOf(Central));
            const QByteArray outerData = First + innerLocal + First;
            QByteArray zip = ZipFixture::raw({{"outer.mp4", outerData}, {"second.mp4", Second}});
            const qsizetype firstCentral = zip.indexOf(Central);
            const qsizetype innerStart = inner.indexOf(Central);
            QByteArray innerCentral = inner.mid(innerStart, inner.indexOf("PK\x05\x06") - innerStart);
            // Offset 42 holds where the local header starts, here a place inside the outer entry's
            // data. The extra record also raises both entry counts and the directory size; the
            // directory's start stays put because the record goes in at its end.
            qToLittleEndian(quint32(zip.indexOf(innerLocal)), innerCentral.data() + 42);
            zip.insert(zip.indexOf("PK\x05\x06"), innerCentral);
            const qsizetype end = zip.indexOf("PK\x05\x06");
            qToLittleEndian(quint16(3), zip.data() + end + 8);
            qToLittleEndian(quint16(3), zip.data() + end + 10);
            qToLittleEndian(quint32(end - firstCentral), zip.data() + end + 12);
            return zip;
        }) << QList<QByteArray>{"second.mp4"};
        QTest::newRow("data before the archive") << spoiled([](QByteArray& zip) { zip.prepend("#!/bin/sh\n"); })
                                                 << QList<QByteArray>{};
        QTest::newRow("cut short") << spoiled([](QByteArray& zip) { zip.chop(30); }) << QList<QByteArray>{};
        QTest::newRow("entry count beyond the central directory") << spoiled([](QByteArray& zip) {
            // Counted back from the end of the 22-byte end record, these are offsets 10 and 8, the
            // two entry counts: four are claimed where three are there.
            qToLittleEndian(quint16(4), zip.data() + zip.size() - 12);
            qToLittleEndian(quint16(4), zip.data() + zip.size() - 14);
        }) << QList<QByteArray>{};
        QTest::newRow("not a ZIP") << ZipMaker([](const QString&) { return QByteArray(5000, 'z'); })
                                   << QList<QByteArray>{};
    }

    void indexesOnlyWhatLiesWhereBothHeadersSay()
    {
        QFETCH(ZipMaker, make);
        QFETCH(QList<QByteArray>, expected);
        const QByteArray zip = make(m_sandbox.path());
        QVERIFY(!zip.isEmpty());
        const QString path = m_sandbox.path() + "/indexed.zip";
        QVERIFY(ZipFixture::writeFile(path, zip));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));

        const StoredEntryIndex index = StoredEntryIndex::read(file.handle(), file.size());

        QCOMPARE(index.isEmpty(), expected.isEmpty());
        const QMap<QByteArray, QByteArray> contents{{"first.mp4", First}, {"second.mp4", Second},
                                                    {"third.mp4", Third}};
        QList<QByteArray> found;
        // Probing every offset shows that an entry answers at one offset only: a second hit would
        // add its name twice and fail the last comparison. Offsets rise, so the names come in file
        // order.
        for (qint64 offset = 0; offset < zip.size(); ++offset) {
            if (const StoredEntryIndex::Entry* entry = index.find(offset)) {
                found.append(entry->name);
                // An unexpected name such as outer.mp4 is not in the map, so the lookup gives an
                // empty array and the comparison fails.
                QCOMPARE(zip.mid(entry->dataOffset, entry->size), contents.value(entry->name));
                QCOMPARE(entry->crc32, ZipFixture::crc32(contents.value(entry->name)));
            }
        }
        QCOMPARE(found, expected);
    }
};

ORLAMO_TEST_MAIN(TestStoredEntryIndex)
#include "tst_StoredEntryIndex.moc"
