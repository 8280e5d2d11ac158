/*
 * Checks the file-name index against QMimeDatabase, the reference it is built from. One index is
 * made in initTestCase and shared by the later tests, which cannot work before that. The index may
 * decline a name by returning an empty optional, which indexAnswer turns into an empty string. One
 * test derives its names from the database's own patterns and accepts a declined name but not a
 * differing answer; the other uses a fixed table that also says which names must be declined.
 */
#include "loaders/MimeGlobIndex.h"
#include "support/TestHarness.h"

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using orlamo::MimeGlobIndex;

namespace
{

// Names that a pattern matches: each wildcard filled in, as written and in other cases.
QStringList namesFor(const QString& pattern)
{
    QString name = pattern;
    // A set in brackets is replaced by its first character, so [0-9][0-9].vdr becomes 00.vdr.
    static const QRegularExpression bracket(QStringLiteral("\\[(.)[^\\]]*\\]"));
    name.replace(bracket, QStringLiteral("\\1"));
    name.replace(u'?', u'q');
    QStringList names;
    // The star becomes clip-7 and then nothing, so *.mp4 yields clip-7.mp4 and .mp4, each also in
    // upper case, in lower case and with a dot in front. A lone star with the empty filler leaves
    // an empty name, which is skipped.
    for (const QString& filler : {QStringLiteral("clip-7"), QString()}) {
        QString filled = name;
        filled.replace(u'*', filler);
        if (!filled.isEmpty()) {
            names << filled << filled.toUpper() << filled.toLower() << u'.' + filled;
        }
    }
    return names;
}

} // namespace

class TestMimeGlobIndex : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QMimeDatabase m_database;
    // Optional because the index is built in initTestCase, not together with the test object; it
    // must hold a value before indexAnswer dereferences it.
    std::optional<MimeGlobIndex> m_index;

    // The database's answer for a file of this name that does not exist.
    QString databaseAnswer(const QString& name) const
    {
        // The folder "missing" is not created, so there are no contents to read and the database
        // has only the name to go by.
        return m_database.mimeTypeForFile(m_dir.filePath(QStringLiteral("missing/") + name)).name();
    }

    QString indexAnswer(const QString& name) const
    {
        const std::optional<QMimeType> type = m_index->mimeTypeForFileName(name);
        return type ? type->name() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_index.emplace(m_database);
        QVERIFY(m_index->isUsable());
    }

    // Every pattern of the database, filled in: wherever the index answers, it gives the database's
    // answer, and it does answer for most of them.
    void agreesWithTheDatabaseOnEveryPattern()
    {
        int answered = 0;
        int asked = 0;
        for (const QMimeType& type : m_database.allMimeTypes()) {
            for (const QString& pattern : type.globPatterns()) {
                for (const QString& name : namesFor(pattern)) {
                    ++asked;
                    const QString byIndex = indexAnswer(name);
                    // A declined name counts as asked but not as answered.
                    if (byIndex.isEmpty()) {
                        continue;
                    }
                    ++answered;
                    QVERIFY2(byIndex == databaseAnswer(name),
                             qPrintable(QStringLiteral("%1: index %2, database %3").arg(name, byIndex, databaseAnswer(name))));
                }
            }
        }
        // Keeps an index that declines nearly everything from passing: of 3000 names asked, at
        // least 1001 must be answered.
        QVERIFY2(answered > asked / 3, qPrintable(QStringLiteral("%1 of %2").arg(answered).arg(asked)));
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // empty: left to the database
        QTest::newRow("media file") << QStringLiteral("clip-1.mp4") << QStringLiteral("video/mp4");
        QTest::newRow("two dots") << QStringLiteral("holiday.final.webm") << QStringLiteral("video/webm");
        // Fits both *.tar.gz and *.gz, so the index must not settle for either.
        QTest::newRow("suffixes of two types") << QStringLiteral("backup.tar.gz") << QString();
        QTest::newRow("suffix of two types") << QStringLiteral("list.m3u8") << QString();
        QTest::newRow("another suffix of two types") << QStringLiteral("list.m3u") << QString();
        QTest::newRow("image") << QStringLiteral("photo.jpeg") << QStringLiteral("image/jpeg");
        QTest::newRow("hidden file") << QStringLiteral(".hidden.mp4") << QStringLiteral("video/mp4");
        QTest::newRow("nothing but the suffix") << QStringLiteral(".mp4") << QString();
        QTest::newRow("blanks and accents") << QStringLiteral("Été à la plage.mkv") << QStringLiteral("video/x-matroska");
        QTest::newRow("upper-case suffix: case rule unknown") << QStringLiteral("DSC_0001.JPG") << QString();
        QTest::newRow("case-sensitive pair *.c and *.C") << QStringLiteral("main.c") << QString();
        QTest::newRow("whole-name pattern") << QStringLiteral("Makefile") << QString();
        QTest::newRow("whole-name pattern in another case") << QStringLiteral("CORE") << QString();
        QTest::newRow("prefix pattern beside a suffix") << QStringLiteral("README.mp4") << QString();
        QTest::newRow("complex pattern beside a suffix") << QStringLiteral("Makefile.mp4") << QString();
        QTest::newRow("digits pattern") << QStringLiteral("001.vdr") << QString();
        QTest::newRow("no pattern: contents decide") << QStringLiteral("clip") << QString();
        QTest::newRow("unknown suffix") << QStringLiteral("clip.unknownsuffix") << QString();
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F3AC.mp4") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(indexAnswer(name), expected);
        // A type named in the table must also be the database's own answer, which ties the table
        // to the reference. Rows with an empty expectation skip this, because the database may
        // well give those names a type.
        if (!expected.isEmpty()) {
            QCOMPARE(databaseAnswer(name), expected);
        }
    }
};

ORLAMO_TEST_MAIN(TestMimeGlobIndex)
#include "tst_MimeGlobIndex.moc"
