/*
 * Tests the JSON form of a playlist entry in both directions: the exact text written, the values
 * read back, and the kind and message of the failure for input that is refused. The fixture
 * entry.json is the common reference. Writing is compared with it as a whole, while most rows for
 * reading change one member of it through recordWith(). Changing that fixture therefore affects
 * the writing, reading and rejection tests together.
 */
#include "data/state/ClassMemberConstraintException.h"
#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistEntryData.h"
#include "data/state/ValueTooHighException.h"
#include "data/state/ValueTooLowException.h"
#include "support/FailureOf.h"
#include "support/TestHarness.h"
#include "ui/constants/PlaylistMetadata.h"

#include <QFile>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>

using orlamo::test::failureOf;
using nlohmann::json;
using namespace orlamo::state;
using orlamo::ui::PlaylistMetadata;

namespace
{

// The directory is a string literal set at build time, so the working directory does not matter.
// The file is opened without text mode, which keeps line endings as stored, and they count in the
// comparisons. A missing file ends the whole run through qFatal, so no test continues with an
// empty text.
QString fixture(const char* name)
{
    QFile file(QStringLiteral(ORLAMO_TEST_SOURCE_DIR "/fixtures/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", name);
    }
    return QString::fromUtf8(file.readAll());
}

// A valid record with one member replaced (or removed when the replacement is empty).
QString recordWith(const char* key, const char* value)
{
    // The value is itself JSON text: 1 gives a number, while a quoted 1 gives a string. The result
    // of dump() is compact, so it serves as input for reading and not for comparison with the
    // fixture's text.
    json record = json::parse(fixture("entry.json").toStdString());
    if (*value == '\0') {
        record.erase(key);
    } else {
        record[key] = json::parse(value);
    }
    return QString::fromStdString(record.dump());
}

} // namespace

class TestPlaylistEntryRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goldenRecord()
    {
        // The blank in the path and the non-ASCII letter in the name test how both are encoded.
        // The map sorts by key, so listing the title before the length has no effect on the text.
        PlaylistEntry entry(nullptr, 3, QUrl::fromLocalFile(QStringLiteral("/media/clip one.mp4")),
                            QStringLiteral("Clip ü"),
                            {{PlaylistMetadata::TrackTitle, QStringLiteral("Title")}, {PlaylistMetadata::TrackLength, 61000}});
        entry.setLoops(2);
        QCOMPARE(entry.json(), fixture("entry.json"));
    }

    void emptyMetadataWrittenAsEmptyObject()
    {
        const PlaylistEntry entry(nullptr);
        QCOMPARE(entry.json(), fixture("empty-entry.json"));
    }

    void dataDefaults()
    {
        const PlaylistEntryData data;
        // Comparing optionals tells an unset limit from a limit of 0: the integer limits are set,
        // the double ones are not.
        QCOMPARE(data.loopsConstraints.minInt, std::optional<std::int64_t>(0));
        QCOMPARE(data.loopsConstraints.maxInt, std::optional<std::int64_t>(2147483647));
        QCOMPARE(data.loopsConstraints.minDouble, std::optional<double>());
        QCOMPARE(data.loopsConstraints.maxDouble, std::optional<double>());
        QCOMPARE(data.loops, 0);
        QCOMPARE(data.trackNumber, 0);
        QVERIFY(data.metadata.empty());
    }

    // A failure of none marks text that must be read. The other rows name the kind of exception
    // and its exact message, including wording that comes from the JSON library, so a change of
    // that wording shows up here.
    void readRecord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        auto reject = [](const char* name, const QString& text, const char* failure, const char* message) {
            QTest::newRow(name) << text << QString::fromLatin1(failure) << QString::fromUtf8(message);
        };
        reject("golden record", fixture("entry.json"), "none", "");
        // The fraction is cut off, not rounded: 2.9 becomes 2, the count readRecord() expects of
        // accepted rows.
        reject("fractional loops truncated", recordWith("loops", "2.9"), "none", "");
        reject("no trackNumber", recordWith("trackNumber", ""), "outOfRange",
               "[json.exception.out_of_range.403] key 'trackNumber' not found");
        reject("no displayName", recordWith("displayName", ""), "outOfRange",
               "[json.exception.out_of_range.403] key 'displayName' not found");
        reject("not an object", QStringLiteral("[1]"), "typeError",
               "[json.exception.type_error.304] cannot use at() with array");
        reject("loops below minimum", recordWith("loops", "-1"), "tooLow", "Value too low for loops (-1<0)");
        reject("loops above maximum", recordWith("loops", "2147483648"), "tooHigh",
               "Value too high for loops (2147483648>2147483647)");
        // This is the largest unsigned 64-bit value. Converted to a signed number before the check
        // it would become -1 and be reported as too low, so the limit has to be compared with the
        // original value.
        reject("loops above signed range", recordWith("loops", "18446744073709551615"), "tooHigh",
               "Value too high for loops (18446744073709551615>2147483647)");
        reject("loops huge fraction", recordWith("loops", "-1e300"), "tooLow", "Value too low for loops (-1e+300<0)");
        reject("loops boolean", recordWith("loops", "true"), "typeError",
               "[json.exception.type_error.302] type must be number, but is boolean");
        reject("loops text", recordWith("loops", "\"1\""), "typeError",
               "[json.exception.type_error.302] type must be number, but is string");
        // Metadata values are text in the record. An entry holding the int 61000 writes it as a
        // string, and a bare number is refused on reading.
        reject("metadata value a number", recordWith("metadata", R"({"TrackLength": 61000})"), "typeError",
               "[json.exception.type_error.302] type must be string, but is number");
        reject("metadata an array", recordWith("metadata", "[]"), "typeError",
               "[json.exception.type_error.302] type must be object, but is array");
        reject("trackNumber text", recordWith("trackNumber", "\"3\""), "typeError",
               "[json.exception.type_error.302] type must be number, but is string");
        reject("trackNumber above signed range", recordWith("trackNumber", "1e300"), "tooHigh",
               "Value too high for trackNumber (1e+300>9223372036854775807)");
        reject("url a number", recordWith("url", "5"), "typeError",
               "[json.exception.type_error.302] type must be string, but is number");
        reject("displayName null", recordWith("displayName", "null"), "typeError",
               "[json.exception.type_error.302] type must be string, but is null");
        // The parser's own texts are the library's; only their kind matters here.
        reject("trailing text", fixture("entry.json") + QStringLiteral(" x"), "parseError", "");
        reject("comment", QStringLiteral("// c\n") + fixture("entry.json"), "parseError", "");
        reject("two values", fixture("entry.json") + fixture("entry.json"), "parseError", "");
        // The string continues after the NUL. A reader that treated it as a C string would stop
        // there and accept the valid record in front.
        reject("text after a NUL", fixture("entry.json") + QChar(0) + QStringLiteral("GARBAGE"), "parseError", "");
        reject("empty text", QString(), "parseError", "");
    }

    void readRecord()
    {
        QFETCH(QString, text);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QObject playlist;
        PlaylistEntry* entry = nullptr;
        QString actual;
        // The call runs inside failureOf(), which returns the kind of failure and puts the message
        // into actual. The entry pointer stays null if reading throws.
        QCOMPARE(failureOf([&] { entry = PlaylistEntry::fromJSON(&playlist, text); }, actual), failure);
        QCOMPARE(actual, message);
        if (failure == QStringLiteral("none")) {
            QVERIFY(entry);
            QCOMPARE(entry->parent(), &playlist);
            QCOMPARE(entry->loops(), 2);
        } else {
            QCOMPARE(playlist.children().size(), 0); // no entry is left behind
        }
    }

    void readGolden()
    {
        QObject playlist;
        PlaylistEntry* entry = PlaylistEntry::fromJSON(&playlist, fixture("entry.json"));
        QCOMPARE(entry->trackNumber(), 3);
        QCOMPARE(entry->url(), QUrl::fromLocalFile(QStringLiteral("/media/clip one.mp4")));
        QCOMPARE(entry->displayName(), QStringLiteral("Clip ü"));
        QCOMPARE(entry->loops(), 2);
        const QVariantMap expected{{PlaylistMetadata::TrackLength, QStringLiteral("61000")},
                                   {PlaylistMetadata::TrackTitle, QStringLiteral("Title")}};
        // The length comes back as text because the record stores no number type. Writing it again
        // still gives the same record, as the last check shows.
        QCOMPARE(entry->metadata(), expected);
        QCOMPARE(entry->time(), QStringLiteral("00:01:01")); // text durations still read
        QCOMPARE(entry->json(), fixture("entry.json"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("chosen name survives") << QStringLiteral("Chosen") << QStringLiteral("Chosen");
        QTest::newRow("file name becomes the base name") << QStringLiteral("a b.mp4") << QStringLiteral("a b");
    }

    // The display name a b.mp4 equals the decoded file name of a%20b.mp4, so reading shortens it
    // to a b, while Chosen is kept. Loops uses the highest allowed value to show that the limit is
    // inclusive. Only the metadata keys are compared as a set, since values such as 1.5 return as
    // text.
    void roundTrip()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, expectedName);
        PlaylistEntry original(nullptr, 9, QUrl(QStringLiteral("https://example.com/x/a%20b.mp4")), QString(),
                               {{PlaylistMetadata::TrackLength, 3725999}, {QStringLiteral("Other"), 1.5}});
        original.setLoops(2147483647);
        original.setDisplayName(displayName);

        QObject playlist;
        const PlaylistEntry* copy = PlaylistEntry::fromJSON(&playlist, original.json());
        QCOMPARE(copy->url(), original.url());
        QCOMPARE(copy->loops(), 2147483647);
        QCOMPARE(copy->trackNumber(), 9);
        QCOMPARE(copy->displayName(), expectedName);
        QCOMPARE(copy->metadata().keys(), original.metadata().keys());
        QCOMPARE(copy->metadata(QStringLiteral("Other")), QVariant(QStringLiteral("1.5")));
        QCOMPARE(copy->time(), QStringLiteral("01:02:05"));
    }

    // Converts the plain data struct without an entry, so no naming rule applies and the url can
    // be any text. Object keys come out sorted, whatever the order of assignment, and the negative
    // track number shows that zero is not its lower limit.
    void dataConversion()
    {
        PlaylistEntryData data;
        data.displayName = "n";
        data.loops = 1;
        data.metadata = {{"b", "2"}, {"a", "1"}};
        data.trackNumber = -4;
        data.url = "u";
        const json written = data;
        QCOMPARE(QString::fromStdString(written.dump()),
                 QStringLiteral(R"({"displayName":"n","loops":1,"metadata":{"a":"1","b":"2"},"trackNumber":-4,"url":"u"})"));
        QVERIFY(written.get<PlaylistEntryData>() == data);
    }
};

ORLAMO_TEST_MAIN(TestPlaylistEntryRecord)
#include "tst_PlaylistEntryRecord.moc"
