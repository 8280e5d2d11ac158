/*
 * Tests the JSON form of a session in both directions. Text goes through nlohmann's parse and
 * get<Session>() and comes back through json(session).dump(2); these library routes serve as the
 * reference for QuickSessionReader and SessionDocumentWriter. The reader must give the same record
 * or decline with an empty optional, and the writer must give the same bytes or the same exception
 * message. Small helpers build documents around the member under test, while full.orlamo and
 * fullSession() hold the same session as text and as records and have to change together.
 */
#include "data/session/ClassMemberConstraintException.h"
#include "data/session/QuickSessionReader.h"
#include "data/session/Session.h"
#include "data/session/SessionDocumentWriter.h"
#include "data/session/ValueTooHighException.h"
#include "data/session/ValueTooLowException.h"
#include "support/FailureOf.h"
#include "support/TestHarness.h"

#include <QFile>
#include <QTest>

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>

using orlamo::test::failureOf;
using nlohmann::json;
using namespace orlamo::session;

namespace
{

// Ends the whole test program through qFatal when the file cannot be opened, so a missing fixture
// is not mistaken for an empty document. The directory macro must expand to a string literal,
// since it is joined with the text beside it at compile time.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ORLAMO_TEST_SOURCE_DIR "/fixtures/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

Session readDocument(const std::string& text)
{
    return json::parse(text).get<Session>();
}

// The library keeps object keys sorted by byte value, which puts globalOpacity and globalVolume
// before globallyMuted, as capitals sort before small letters. The expected texts below follow
// that order.
std::string writeDocument(const Session& session)
{
    return json(session).dump(2);
}

// A session of one player whose record holds the given members besides an empty playlist and window.
std::string onePlayer(const std::string& members)
{
    // The members come without braces around them; the comma is added only when there are some, so
    // "volume": 1 gives {"playlist": [], "window": {}, "volume": 1} and an empty string still
    // gives valid JSON.
    return R"({"players": [{"playlist": [], "window": {})" + (members.empty() ? "" : ", " + members) + "}]}";
}

std::string oneWindow(const std::string& members)
{
    return R"({"players": [{"playlist": [], "window": {)" + members + "}}]}";
}

std::string oneEntry(const std::string& members)
{
    return R"({"players": [{"playlist": [{)" + members + R"(}], "window": {}}]})";
}

// For example, nested(2, "") gives [[]]. The depth must not be negative, because the cast to
// std::size_t would turn it into a huge length.
std::string nested(int depth, const std::string& inner)
{
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

const char* const defaultDocument = R"({
  "globalOpacity": null,
  "globalVolume": null,
  "globallyMuted": null,
  "players": [],
  "seed": null
})";

// Mixes set, unset and boundary values: second has no loops, right has only muted, opacity is at
// 1.0 and displayIndex at -1. writeGolden compares the written result with full.orlamo, so a
// changed value needs a changed fixture.
Session fullSession()
{
    PlaylistEntry first;
    first.url("media/clip one.mp4");
    first.loops(2);
    PlaylistEntry second;
    second.url("https://example.com/a.webm");

    PlayerWindow window;
    window.aspectRatioMode(AspectRatioMode::Stretch);
    window.displayIndex(-1);
    window.height(0.5);
    window.opacity(1.0);
    window.width(0.25);
    window.x(0.0);
    window.y(0.125);

    Player left;
    left.autoPlay(true);
    left.loopForever(false);
    left.name("Links ü");
    left.playlist({first, second});
    left.shuffle(true);
    left.volume(0.5);
    left.window(window);

    Player right;
    right.muted(true);

    Session session;
    session.globalOpacity(0.75);
    session.globalVolume(1.0);
    session.globallyMuted(false);
    session.players({left, right});
    session.seed("seed text");
    return session;
}

// Rows of read_data that the quick reader leaves to the whole reading although that accepts them:
// conversions of its own (fractions truncated, a window that is no object read as all unset).
const std::set<std::string> quickReaderDeclines = {
    "displayIndex fraction truncated toward zero",
    "loops fraction truncated",
    "window null reads as all unset",
    "window number reads as all unset",
    "deep nesting as a window",
};

// Loops cycle through null, 1 and 2 with e % 3, and autoPlay is true for even p, so neighbouring
// records differ. The key extra is unknown to the records and has nesting inside that a reader
// must skip; x and globalVolume are integers that must read as doubles.
std::string generatedDocument(int players, int entries)
{
    json document = {{"globalOpacity", 0.5}, {"globalVolume", 1}, {"globallyMuted", true}, {"seed", "s"}};
    json list = json::array();
    for (int p = 0; p < players; ++p) {
        json playlist = json::array();
        for (int e = 0; e < entries; ++e) {
            playlist.push_back({{"loops", e % 3 == 0 ? json(nullptr) : json(e % 3)},
                                {"url", "media/clip " + std::to_string(p) + "-" + std::to_string(e) + ".mp4"}});
        }
        list.push_back({{"autoPlay", p % 2 == 0}, {"name", "Player " + std::to_string(p)}, {"playlist", playlist},
                        {"volume", 0.25}, {"extra", {{"nested", {1, 2, {{"x", nullptr}}}}}},
                        {"window", {{"aspectRatioMode", "Crop"}, {"displayIndex", p}, {"x", 0}, {"y", 1.0}}}});
    }
    document["players"] = list;
    return document.dump(2);
}

} // namespace

class TestSessionDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row states an outcome: an accepted one names a place in the rewritten document and the
    // JSON expected there, a refused one the kind of failure and its message. An empty pointer
    // selects the whole document.
    void read_data()
    {
        QTest::addColumn<std::string>("document");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::string>("pointer"); // into the written form of what was read
        QTest::addColumn<std::string>("expected");

        auto accept = [](const char* name, const std::string& document, const std::string& pointer,
                         const std::string& expected) {
            QTest::newRow(name) << document << QStringLiteral("none") << QString() << pointer << expected;
        };
        auto reject = [](const char* name, const std::string& document, const char* failure, const char* message) {
            QTest::newRow(name) << document << QString::fromLatin1(failure) << QString::fromUtf8(message)
                                << std::string() << std::string();
        };

        // The root and its required players.
        reject("empty object", "{}", "outOfRange", "[json.exception.out_of_range.403] key 'players' not found");
        // The list of players is the one root key that must be present; the others may be missing
        // and are then written as null.
        accept("no players, all unset", R"({"players": []})", "", defaultDocument);
        accept("unknown keys ignored and dropped", R"({"players": [], "version": 3})", "", defaultDocument);
        reject("root is an array", "[]", "typeError", "[json.exception.type_error.304] cannot use at() with array");
        reject("players not an array", R"({"players": {}})", "typeError",
               "[json.exception.type_error.302] type must be array, but is object");
        reject("player not an object", R"({"players": [5]})", "typeError",
               "[json.exception.type_error.304] cannot use at() with number");
        reject("player without playlist", R"({"players": [{"window": {}}]})", "outOfRange",
               "[json.exception.out_of_range.403] key 'playlist' not found");
        reject("player without window", R"({"players": [{"playlist": []}]})", "outOfRange",
               "[json.exception.out_of_range.403] key 'window' not found");
        reject("globallyMuted a number", R"({"globallyMuted": 1, "players": []})", "typeError",
               "[json.exception.type_error.302] type must be boolean, but is number");
        reject("seed a number", R"({"players": [], "seed": 5})", "typeError",
               "[json.exception.type_error.302] type must be string, but is number");
        accept("seed kept", R"({"players": [], "seed": "abc"})", "/seed", R"("abc")");

        // Members are read in table order: the first problem is the one reported.
        reject("globalVolume checked before players are fetched", R"({"globalVolume": 2})", "tooHigh",
               "Value too high for globalVolume (2.000000>1.000000)");
        // The window is missing too, yet the volume is reported: playlist, volume and window are
        // read in that order.
        reject("volume checked before window is fetched", R"({"players": [{"playlist": [], "volume": 2}]})",
               "tooHigh", "Value too high for volume (2.000000>1.000000)");

        // Doubles.
        accept("volume null is unset", onePlayer(R"("volume": null)"), "/players/0/volume", "null");
        accept("volume absent is unset", onePlayer(""), "/players/0/volume", "null");
        // The value becomes a double in the record, so it is written back as 1.0 and not as 1.
        accept("volume integer reads as double", onePlayer(R"("volume": 1)"), "/players/0/volume", "1.0");
        accept("volume at maximum", onePlayer(R"("volume": 1.0)"), "/players/0/volume", "1.0");
        reject("volume boolean", onePlayer(R"("volume": true)"), "typeError",
               "[json.exception.type_error.302] type must be number, but is boolean");
        reject("volume above maximum", onePlayer(R"("volume": 1.5)"), "tooHigh",
               "Value too high for volume (1.500000>1.000000)");
        accept("x at minimum", oneWindow(R"("x": 0.0)"), "/players/0/window/x", "0.0");
        reject("x below minimum", oneWindow(R"("x": -0.5)"), "tooLow", "Value too low for x (-0.500000<0.000000)");
        reject("globalOpacity below minimum", R"({"globalOpacity": -1, "players": []})", "tooLow",
               "Value too low for globalOpacity (-1.000000<0.000000)");
        reject("opacity above maximum", oneWindow(R"("opacity": 1.01)"), "tooHigh",
               "Value too high for opacity (1.010000>1.000000)");

        // Integers.
        accept("displayIndex at minimum", oneWindow(R"("displayIndex": -1)"), "/players/0/window/displayIndex", "-1");
        reject("displayIndex below minimum", oneWindow(R"("displayIndex": -2)"), "tooLow",
               "Value too low for displayIndex (-2<-1)");
        accept("displayIndex has no maximum", oneWindow(R"("displayIndex": 99)"), "/players/0/window/displayIndex", "99");
        accept("displayIndex largest signed value", oneWindow(R"("displayIndex": 9223372036854775807)"),
               "/players/0/window/displayIndex", "9223372036854775807");
        reject("displayIndex boolean", oneWindow(R"("displayIndex": true)"), "typeError",
               "[json.exception.type_error.302] type must be number, but is boolean");
        reject("displayIndex string", oneWindow(R"("displayIndex": "1")"), "typeError",
               "[json.exception.type_error.302] type must be number, but is string");
        // 18446744073709551615 is 2^64 - 1 and would become -1 in a plain cast to std::int64_t,
        // which displayIndex accepts as its minimum. It must therefore be compared before the
        // conversion, and the message shows the unsigned text.
        reject("displayIndex above signed range does not wrap",
               oneWindow(R"("displayIndex": 18446744073709551615)"), "tooHigh",
               "Value too high for displayIndex (18446744073709551615>9223372036854775807)");
        reject("displayIndex just above signed range", oneWindow(R"("displayIndex": 9223372036854775808)"), "tooHigh",
               "Value too high for displayIndex (9223372036854775808>9223372036854775807)");
        // A double this large has no std::int64_t value and converting it would be undefined
        // behaviour, so the range has to be tested before the conversion. With no maximum of its
        // own, displayIndex reports the largest signed value as the limit.
        reject("displayIndex huge fraction", oneWindow(R"("displayIndex": 1e300)"), "tooHigh",
               "Value too high for displayIndex (1e+300>9223372036854775807)");
        // Here the record has a minimum of its own, so -1 appears as the limit instead of the
        // smallest signed value.
        reject("displayIndex hugely negative fraction", oneWindow(R"("displayIndex": -1e300)"), "tooLow",
               "Value too low for displayIndex (-1e+300<-1)");
        // Truncation comes before the limit check: -1.9 becomes -1, which is allowed, whereas -1.9
        // itself would be too low.
        accept("displayIndex fraction truncated toward zero", oneWindow(R"("displayIndex": -1.9)"),
               "/players/0/window/displayIndex", "-1");
        accept("loops at minimum", oneEntry(R"("loops": 0, "url": "a")"), "/players/0/playlist/0/loops", "0");
        accept("loops at maximum", oneEntry(R"("loops": 2147483647, "url": "a")"), "/players/0/playlist/0/loops",
               "2147483647");
        accept("loops fraction truncated", oneEntry(R"("loops": 2.9, "url": "a")"), "/players/0/playlist/0/loops", "2");
        reject("loops above maximum", oneEntry(R"("loops": 2147483648, "url": "a")"), "tooHigh",
               "Value too high for loops (2147483648>2147483647)");
        reject("loops below minimum", oneEntry(R"("loops": -1, "url": "a")"), "tooLow", "Value too low for loops (-1<0)");
        reject("loops above signed range", oneEntry(R"("loops": 18446744073709551615, "url": "a")"), "tooHigh",
               "Value too high for loops (18446744073709551615>2147483647)");

        // Aspect ratio mode.
        accept("aspectRatioMode by name", oneWindow(R"("aspectRatioMode": "Scale")"),
               "/players/0/window/aspectRatioMode", R"("Scale")");
        accept("aspectRatioMode null is unset", oneWindow(R"("aspectRatioMode": null)"),
               "/players/0/window/aspectRatioMode", "null");
        reject("aspectRatioMode lower case", oneWindow(R"("aspectRatioMode": "crop")"), "runtimeError",
               "Input JSON does not conform to schema!");
        reject("aspectRatioMode number", oneWindow(R"("aspectRatioMode": 1)"), "runtimeError",
               "Input JSON does not conform to schema!");

        // Playlist entries and windows.
        reject("entry without url", oneEntry(R"("loops": 1)"), "outOfRange",
               "[json.exception.out_of_range.403] key 'url' not found");
        reject("entry url a number", oneEntry(R"("url": 5)"), "typeError",
               "[json.exception.type_error.302] type must be string, but is number");
        reject("entry not an object", R"({"players": [{"playlist": ["a.mp4"], "window": {}}]})", "typeError",
               "[json.exception.type_error.304] cannot use at() with string");
        // The key window must exist, but a value that is no object counts as a window with nothing
        // set; the number and deep array rows rely on the same rule.
        accept("window null reads as all unset", R"({"players": [{"playlist": [], "window": null}]})",
               "/players/0/window",
               R"({"aspectRatioMode":null,"displayIndex":null,"height":null,"opacity":null,"width":null,"x":null,"y":null})");
        accept("window number reads as all unset", R"({"players": [{"playlist": [], "window": 7}]})",
               "/players/0/window/x", "null");

        // Deep nesting is no problem for reading, whether ignored or in the way.
        accept("deep nesting under an unknown key", R"({"players": [], "deep": )" + nested(100000, "") + "}", "",
               defaultDocument);
        // The outermost bracket is the player list itself and its one element, again an array, is
        // what gets read as a player; hence array in the message.
        reject("deep nesting as a player", R"({"players": )" + nested(100000, "") + "}", "typeError",
               "[json.exception.type_error.304] cannot use at() with array");
        accept("deep nesting as a window", R"({"players": [{"playlist": [], "window": )" + nested(100000, "") + "}]}",
               "/players/0/window/y", "null");
    }

    void read()
    {
        QFETCH(std::string, document);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(std::string, pointer);
        QFETCH(std::string, expected);

        Session session;
        QString actualMessage;
        QCOMPARE(failureOf([&] { session = readDocument(document); }, actualMessage), failure);
        QCOMPARE(actualMessage, message);
        if (failure == QStringLiteral("none")) {
            const json written = session;
            // Both sides are dumped with the same indent, so spacing in the expected text does not
            // matter, while 1 and 1.0 still differ.
            QCOMPARE(QString::fromStdString(written.at(json::json_pointer(pointer)).dump(2)),
                     QString::fromStdString(json::parse(expected).dump(2)));
        }

        // The quick reader gives the same record or nothing, and nothing for a refused document.
        const std::optional<Session> quick = QuickSessionReader::read(document);
        if (failure != QStringLiteral("none")) {
            QVERIFY(!quick);
        } else {
            // The tag of the running row is looked up, so the names in quickReaderDeclines must
            // match those in read_data letter for letter. A declined row renamed only there would
            // be expected to be taken, and this comparison would fail.
            QCOMPARE(quick.has_value(), !quickReaderDeclines.contains(QTest::currentDataTag()));
            QVERIFY(!quick || *quick == session);
        }
    }

    // Documents that only the quick reader's own choices concern: it takes them and reads what
    // the whole reading reads, or declines them.
    void quickReader_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("taken");

        const QByteArray plain = R"({"players": [{"playlist": [{"loops": 1, "url": "a.mp4"}], "window": {}}]})";
        QTest::newRow("plain") << plain << true;
        QTest::newRow("golden file") << fixture("full.orlamo") << true;
        QTest::newRow("many players and entries, unknown members nested")
            << QByteArray::fromStdString(generatedDocument(3, 200)) << true;
        // The library's parser skips a leading UTF-8 byte-order mark, so taking this document
        // agrees with it.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + plain << true;
        // An escape, a two-byte letter and a four-byte character stand in one string; the decoded
        // seed must equal the parser's.
        QTest::newRow("non-ASCII text") << QByteArray("{\"players\": [], \"seed\": \"\\u00fc \xC3\xA9 \xF0\x9F\x8E\xAC\"}")
                                        << true;
        // The inner players and url have types the records would refuse; they must be skipped
        // along with other and not taken for the real members.
        QTest::newRow("key of a record under an unknown key")
            << QByteArray(R"({"players": [], "other": {"players": 5, "url": [1]}})") << true;

        // A repeated member: the parsed value keeps the last one.
        QTest::newRow("repeated players")
            << QByteArray(R"({"players": [{"playlist": [], "window": {}}], "players": []})") << false;
        QTest::newRow("repeated url") << QByteArray(R"({"players": [{"playlist": [{"url": "a", "url": "b"}], "window": {}}]})")
                                      << false;
        QTest::newRow("repeated window member")
            << QByteArray(R"({"players": [{"playlist": [], "window": {"x": 0.5, "x": 0.25}}]})") << false;
        // Text the whole reading decodes with replacement characters or refuses.
        QTest::newRow("invalid UTF-8 in a string") << QByteArray("{\"players\": [], \"seed\": \"\xC3(\"}") << false;
        // The text has 15 characters, so length 16 adds the NUL that a constructor without a
        // length would stop at.
        QTest::newRow("NUL byte") << QByteArray("{\"players\": []}\0", 16) << false;
        QTest::newRow("text after the document") << QByteArray(R"({"players": []} x)") << false;
        QTest::newRow("comment") << QByteArray("{\"players\": [] /* c */}") << false;
        // Dropping three characters removes the closing }]} of player, list and root; the window's
        // own braces stay.
        QTest::newRow("truncated") << plain.left(plain.size() - 3) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void quickReader()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, taken);
        const std::optional<Session> quick = QuickSessionReader::read(document.toStdString());
        QCOMPARE(quick.has_value(), taken);
        // Parsing is left to the taken rows, since for documents such as the truncated or the
        // empty one json::parse would throw.
        if (taken) {
            QVERIFY(*quick == json::parse(document.toStdString()).get<Session>());
        }
    }

    // Calls from_json directly on an existing session, because get<Session>() would throw away the
    // half-filled record. The muted flag is read before the missing players is noticed, so it
    // stays set.
    void readFailureKeepsMembersAlreadyRead()
    {
        Session session;
        QVERIFY_THROWS_EXCEPTION(json::out_of_range,
                                 from_json(json::parse(R"({"globallyMuted": true, "seed": "x"})"), session));
        QCOMPARE(session.globallyMuted(), std::optional<bool>(true));
        QCOMPARE(session.seed(), std::optional<std::string>()); // read after players
    }

    void writeDefault()
    {
        QCOMPARE(QString::fromStdString(writeDocument(Session())), QString::fromUtf8(defaultDocument));
    }

    void writeGolden()
    {
        QCOMPARE(QString::fromStdString(writeDocument(fullSession())), QString::fromUtf8(fixture("full.orlamo")));
    }

    // The document writer gives the library's own text, also where it writes a session of many
    // entries player by player on several threads.
    void documentWriter_data()
    {
        QTest::addColumn<Session>("session");
        QTest::newRow("default") << Session();
        QTest::newRow("golden") << fullSession();
        const auto generated = [](int players, int entries) {
            return json::parse(generatedDocument(players, entries)).get<Session>();
        };
        QTest::newRow("one long player") << generated(1, 9000);
        QTest::newRow("many players, each written alone") << generated(12, 4000);
        Session mixed = generated(3, 5000);
        std::vector<Player> players = mixed.players();
        players.insert(players.begin() + 1, Player()); // empty playlist, unset members
        PlaylistEntry odd;
        // Newline, quote, tab and backslash must be escaped in the output, while the two bytes of
        // ü are written as they are.
        odd.url("line\nbreak \"quoted\" tab\t \xC3\xBC \\ back");
        std::vector<PlaylistEntry> playlist = players.back().playlist();
        playlist.push_back(odd);
        players.back().playlist(std::move(playlist));
        players.back().name("with \n\"  \"players\": [] inside");
        mixed.players(std::move(players));
        // Imitates the line that an empty player list would have in the written form. Inside a
        // string the newline and quotes are escaped, so the text must come out as part of seed and
        // leave the real players member alone.
        mixed.seed("\n  \"players\": []");
        mixed.globalOpacity(std::nullopt);
        QTest::newRow("escapes and empty members") << mixed;
    }

    void documentWriter()
    {
        QFETCH(Session, session);
        const std::string expected = json(session).dump(2, ' ', false, json::error_handler_t::strict);
        QCOMPARE(QByteArray::fromStdString(SessionDocumentWriter::write(session)), QByteArray::fromStdString(expected));
    }

    // Text that is not UTF-8 is refused as a dump of the whole refuses it, the first in document order.
    void documentWriterRefusesInvalidText()
    {
        Session session = json::parse(generatedDocument(10, 1000)).get<Session>();
        std::vector<Player> players = session.players();
        // 0xC3 opens a two-byte sequence that the parenthesis does not continue, and 0xFF never
        // occurs in UTF-8. The library's message names the byte and its position, so the two names
        // give different texts, and reporting player 7 in place of player 3 would show, whichever
        // is noticed first.
        players.at(3).name("bad \xC3(");
        players.at(7).name("worse \xFF");
        session.players(std::move(players));
        QString expected;
        QString actual;
        QCOMPARE(failureOf([&] { json(session).dump(2, ' ', false, json::error_handler_t::strict); }, expected),
                 QStringLiteral("typeError"));
        QCOMPARE(failureOf([&] { SessionDocumentWriter::write(session); }, actual), QStringLiteral("typeError"));
        QCOMPARE(actual, expected);
    }

    void roundTrip()
    {
        const Session original = fullSession();
        const Session readBack = readDocument(writeDocument(original));
        QVERIFY(readBack == original);
        QCOMPARE(readBack.players().at(0).playlist().at(1).loops(), std::optional<std::int64_t>());
        QCOMPARE(readBack.players().at(1).window().aspectRatioMode(), std::optional<AspectRatioMode>());

        // The other direction, from text to record to text. The fixture must be exactly what
        // dump(2) writes, so it cannot end in a newline, even one an editor adds.
        const QByteArray golden = fixture("full.orlamo");
        QCOMPARE(QByteArray::fromStdString(writeDocument(readDocument(golden.toStdString()))), golden);
    }

    // A mode added to the enumeration needs a row here, since its written name is stated and not
    // derived.
    void roundTripEveryAspectRatioMode_data()
    {
        QTest::addColumn<AspectRatioMode>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("Crop") << AspectRatioMode::Crop << QStringLiteral("Crop");
        QTest::newRow("Scale") << AspectRatioMode::Scale << QStringLiteral("Scale");
        QTest::newRow("Stretch") << AspectRatioMode::Stretch << QStringLiteral("Stretch");
    }

    void roundTripEveryAspectRatioMode()
    {
        QFETCH(AspectRatioMode, mode);
        QFETCH(QString, name);
        PlayerWindow window;
        window.aspectRatioMode(mode);
        const json written = window;
        // Checking the name as well as the value matters: two modes with swapped names would still
        // survive a round trip.
        QCOMPARE(QString::fromStdString(written.at("aspectRatioMode").get<std::string>()), name);
        QCOMPARE(written.get<PlayerWindow>().aspectRatioMode(), std::optional<AspectRatioMode>(mode));
    }
};

ORLAMO_TEST_MAIN(TestSessionDocument)
#include "tst_SessionDocument.moc"
