/*
 * Tests how a playlist entry derives its name, path and time texts, announces changes and keeps
 * its JSON record current, and how it behaves in clones, debug output, lists and QML. Qt Test runs
 * the private slots, and a slot ending in _data supplies the rows for the slot it is named after.
 * Signal order is checked with a log attached after construction, so derived signals such as path,
 * time and json appear before the property signal that caused them. Set-up changes therefore have
 * to come before the log is attached.
 */
#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistEntryList.h"
#include "support/TestHarness.h"
#include "ui/constants/PlaylistMetadata.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using orlamo::state::PlaylistEntry;
using orlamo::state::PlaylistEntryList;
using orlamo::ui::PlaylistMetadata;

namespace
{

// Records the entry's change signals in the order a receiver connected after construction sees them.
class SignalLog : public QObject
{
public:
    // Direct connections fire in the order they were made, so this log runs after receivers the
    // entry connected while being built. What such a receiver emits is logged first: setLoops(3)
    // gives json, then loops. With the log as context object, the connections end when either side
    // is destroyed.
    explicit SignalLog(PlaylistEntry* entry)
    {
        connect(entry, &PlaylistEntry::trackNumberChanged, this, [this] { names << QStringLiteral("trackNumber"); });
        connect(entry, &PlaylistEntry::urlChanged, this, [this] { names << QStringLiteral("url"); });
        connect(entry, &PlaylistEntry::displayNameChanged, this, [this] { names << QStringLiteral("displayName"); });
        connect(entry, &PlaylistEntry::loopsChanged, this, [this] { names << QStringLiteral("loops"); });
        connect(entry, &PlaylistEntry::metadataChanged, this, [this] { names << QStringLiteral("metadata"); });
        connect(entry, &PlaylistEntry::pathChanged, this, [this] { names << QStringLiteral("path"); });
        connect(entry, &PlaylistEntry::timeChanged, this, [this] { names << QStringLiteral("time"); });
        connect(entry, &PlaylistEntry::jsonChanged, this, [this](const QString& json) {
            names << QStringLiteral("json");
            jsons << json;
        });
    }

    QStringList names;
    // Payloads of jsonChanged; the n-th one belongs to the n-th json in names.
    QStringList jsons;
};

// Keeps the variant's type as passed, because the tests tell 61000, 61000.0 and the text 61000
// apart under the same key.
QVariantMap lengthOf(const QVariant& value)
{
    return {{PlaylistMetadata::TrackLength, value}};
}

} // namespace

class TestPlaylistEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty name, or one equal to the URL's file name, is replaced by that file name without
    // its last suffix: clip.final.mp4 becomes clip.final. Other given names are kept. Escapes are
    // decoded, and a query is not part of the file name.
    void displayNameRule_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        const QUrl clip = QUrl::fromLocalFile(QStringLiteral("/media/clip.final.mp4"));
        QTest::newRow("no name: base name of the file") << clip << QString() << QStringLiteral("clip.final");
        QTest::newRow("the file name is replaced") << clip << QStringLiteral("clip.final.mp4") << QStringLiteral("clip.final");
        QTest::newRow("a chosen name stays") << clip << QStringLiteral("My clip") << QStringLiteral("My clip");
        QTest::newRow("no suffix stays whole") << QUrl::fromLocalFile(QStringLiteral("/media/README")) << QString()
                                               << QStringLiteral("README");
        QTest::newRow("escapes decoded") << QUrl(QStringLiteral("file:///media/my%20clip%2B.mp4")) << QString()
                                         << QStringLiteral("my clip+");
        QTest::newRow("remote file") << QUrl(QStringLiteral("https://example.com/v/b.webm?x=1")) << QString()
                                     << QStringLiteral("b");
        QTest::newRow("empty URL") << QUrl() << QString() << QString();
    }

    void displayNameRule()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        const PlaylistEntry entry(nullptr, url, given, {});
        QCOMPARE(entry.displayName(), expected);
        QCOMPARE(entry.trackNumber(), 0);
        QCOMPARE(entry.loops(), 0);
    }

    // The name is cleared before the log is attached, so the repeated URL meets an empty name, the
    // state in which a new URL would fill it in. Neither a signal nor a name may result.
    void setUrlToEqualUrlEmitsNothing()
    {
        PlaylistEntry entry(nullptr);
        entry.setUrl(QUrl(QStringLiteral("https://example.com/")));
        entry.setDisplayName(QString());
        SignalLog log(&entry);
        entry.setUrl(QUrl(QStringLiteral("https://example.com/")));
        QCOMPARE(log.names, QStringList());
        QCOMPARE(entry.displayName(), QString());
    }

    // Once derived, a name is treated like a chosen one: changing to other.mp4 leaves clip in
    // place, so there is one json refresh and no displayName signal.
    void setUrlKeepsDerivedName()
    {
        PlaylistEntry entry(nullptr, 1, QUrl::fromLocalFile(QStringLiteral("/m/clip.mp4")));
        QCOMPARE(entry.displayName(), QStringLiteral("clip"));
        SignalLog log(&entry);
        entry.setUrl(QUrl::fromLocalFile(QStringLiteral("/m/other.mp4")));
        QCOMPARE(entry.displayName(), QStringLiteral("clip"));
        QCOMPARE(log.names, (QStringList{"path", "json", "url"}));
        QCOMPARE(entry.path(), QStringLiteral("/m/other.mp4"));
    }

    // Internal refreshes run before later receivers, and every recorded field refreshes the record at once.
    void setUrlSignalOrder()
    {
        // This entry starts with an empty name, so one setUrl changes two recorded fields. The URL
        // is announced with path, json and url; filling in the name then causes the second json
        // and displayName.
        PlaylistEntry entry(nullptr);
        SignalLog log(&entry);
        entry.setUrl(QUrl::fromLocalFile(QStringLiteral("/m/new.mp4")));
        QCOMPARE(log.names, (QStringList{"path", "json", "url", "json", "displayName"}));
        QCOMPARE(entry.displayName(), QStringLiteral("new"));
        // The first record is an intermediate state, with the new URL but still the empty name. A
        // receiver of jsonChanged has to treat the last payload as the final one.
        QVERIFY(log.jsons.at(0).contains(QStringLiteral("\"url\": \"file:///m/new.mp4\"")));
        QVERIFY(log.jsons.at(0).contains(QStringLiteral("\"displayName\": \"\"")));
        QVERIFY(log.jsons.at(1).contains(QStringLiteral("\"displayName\": \"new\"")));
        QCOMPARE(log.jsons.last(), entry.json());
    }

    // Each row pairs one change with the signals it must cause. The rows with an empty list repeat
    // a current value or pass a rejected one, so they depend on the starting values in setters():
    // track number 2, loops 1, length 61000.
    void setters_data()
    {
        QTest::addColumn<std::function<void(PlaylistEntry&)>>("change");
        QTest::addColumn<QStringList>("emitted");
        // The parameter type turns each lambda into a std::function. Streamed directly, a lambda
        // would have its own type, which does not match the column.
        auto row = [](const char* name, std::function<void(PlaylistEntry&)> change, const QStringList& names) {
            QTest::newRow(name) << change << names;
        };
        row("loops", [](PlaylistEntry& e) { e.setLoops(3); }, {"json", "loops"});
        row("loops unchanged", [](PlaylistEntry& e) { e.setLoops(1); }, {});
        row("negative loops ignored", [](PlaylistEntry& e) { e.setLoops(-1); }, {});
        row("track number", [](PlaylistEntry& e) { e.setTrackNumber(4); }, {"json", "trackNumber"});
        row("track number unchanged", [](PlaylistEntry& e) { e.setTrackNumber(2); }, {});
        row("display name", [](PlaylistEntry& e) { e.setDisplayName(QStringLiteral("x")); }, {"json", "displayName"});
        row("metadata", [](PlaylistEntry& e) { e.setMetadata(lengthOf(5000)); }, {"time", "json", "metadata"});
        row("metadata equal", [](PlaylistEntry& e) { e.setMetadata(lengthOf(61000)); }, {});
        // QVariant compares numbers by value, so 61000.0 equals the stored int 61000 and nothing
        // is emitted. Text does not equal a number, so the text 61000 in the next row counts as a
        // change.
        row("metadata equal as another number type", [](PlaylistEntry& e) { e.setMetadata(lengthOf(61000.0)); }, {});
        row("metadata as text differs", [](PlaylistEntry& e) { e.setMetadata(lengthOf(QStringLiteral("61000"))); },
            {"time", "json", "metadata"});
        row("metadata value of another type", [](PlaylistEntry& e) { e.setMetadataValue(PlaylistMetadata::TrackLength, "61000"); },
            {"time", "json", "metadata"});
        row("metadata value equivalent", [](PlaylistEntry& e) { e.setMetadataValue(PlaylistMetadata::TrackLength, 61000); }, {});
        row("metadata value equivalent number type",
            [](PlaylistEntry& e) { e.setMetadataValue(PlaylistMetadata::TrackLength, qlonglong(61000)); }, {});
        // A title does not affect the duration, yet time is emitted while its text stays 00:01:01.
        // Receivers can't take the signal as proof of a new duration.
        row("metadata value new key", [](PlaylistEntry& e) { e.setMetadataValue(PlaylistMetadata::TrackTitle, "T"); },
            {"time", "json", "metadata"});
    }

    void setters()
    {
        QFETCH(std::function<void(PlaylistEntry&)>, change);
        QFETCH(QStringList, emitted);
        PlaylistEntry entry(nullptr, 2, QUrl::fromLocalFile(QStringLiteral("/m/a.mp4")), QString(), lengthOf(61000));
        // Set before the log exists; afterwards this call would add json and loops to the names of
        // each row.
        entry.setLoops(1);
        SignalLog log(&entry);
        const int loops = entry.loops();
        change(entry);
        QCOMPARE(log.names, emitted);
        // Silence alone does not show that a value was discarded, so the count is compared too.
        // After setLoops(-1) it must still be 1.
        if (emitted.isEmpty()) {
            QCOMPARE(entry.loops(), loops);
        }
    }

    // Without a receiver of jsonChanged the record is not rebuilt on the change itself; the next
    // read must still give the changed record, not the one read before.
    void recordFollowsUnobservedChanges_data()
    {
        QTest::addColumn<std::function<void(PlaylistEntry&)>>("change");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, std::function<void(PlaylistEntry&)> change, const char* expected) {
            QTest::newRow(name) << change << QString::fromUtf8(expected);
        };
        row("loops", [](PlaylistEntry& e) { e.setLoops(3); }, "\"loops\": 3");
        row("track number", [](PlaylistEntry& e) { e.setTrackNumber(4); }, "\"trackNumber\": 4");
        row("display name", [](PlaylistEntry& e) { e.setDisplayName(QStringLiteral("x")); }, "\"displayName\": \"x\"");
        row("url", [](PlaylistEntry& e) { e.setUrl(QUrl::fromLocalFile(QStringLiteral("/m/b.mp4"))); },
            "\"url\": \"file:///m/b.mp4\"");
        row("metadata", [](PlaylistEntry& e) { e.setMetadataValue(PlaylistMetadata::TrackTitle, "T"); },
            "\"TrackTitle\": \"T\"");
    }

    void recordFollowsUnobservedChanges()
    {
        QFETCH(std::function<void(PlaylistEntry&)>, change);
        QFETCH(QString, expected);
        PlaylistEntry entry(nullptr, 2, QUrl::fromLocalFile(QStringLiteral("/m/a.mp4")), QString(), lengthOf(61000));
        // This early read matters: an entry that kept the text without noting the change would
        // return it again below. Checking that the expected text is absent shows that the later
        // match comes from the change.
        const QString before = entry.json();
        QVERIFY(!before.contains(expected));
        change(entry);
        QVERIFY2(entry.json().contains(expected), qPrintable(entry.json()));

        // An entry built afresh from the current values must write the same text, which also
        // reveals stale fields other than the changed one. In the url row the name a is passed
        // with b.mp4; as it is not that file's name, the constructor keeps it.
        PlaylistEntry rebuilt(nullptr, entry.trackNumber(), entry.url(), entry.displayName(), entry.metadata());
        rebuilt.setLoops(entry.loops());
        QCOMPARE(entry.json(), rebuilt.json());
    }

    // Replacing the text 61000 by the number is a change, although both give the same time.
    // Repeating the number must be silent. An unknown key reads as an invalid QVariant.
    void metadataValueFromTextToNumber()
    {
        PlaylistEntry entry(nullptr, QUrl(), QString(), lengthOf(QStringLiteral("61000")));
        QSignalSpy changed(&entry, &PlaylistEntry::metadataChanged);
        entry.setMetadataValue(PlaylistMetadata::TrackLength, 61000);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(entry.metadata(PlaylistMetadata::TrackLength).typeId(), QMetaType::Int);
        entry.setMetadataValue(PlaylistMetadata::TrackLength, 61000);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(entry.metadata(QStringLiteral("missing")), QVariant());
    }

    // A local file shows its decoded path, relative if it was given so. A remote URL stays a URL
    // with dot segments resolved: /a/../b/./c.mp4 becomes /b/c.mp4. An empty or invalid URL shows
    // a dash.
    void path_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty URL") << QUrl() << QStringLiteral("-");
        QTest::newRow("invalid URL") << QUrl(QStringLiteral("http://[bad")) << QStringLiteral("-");
        QTest::newRow("escaped blank in a local file") << QUrl(QStringLiteral("file:///home/u/my%20clip.mp4"))
                                                       << QStringLiteral("/home/u/my clip.mp4");
        QTest::newRow("relative local file") << QUrl::fromLocalFile(QStringLiteral("media/a.mp4"))
                                             << QStringLiteral("media/a.mp4");
        QTest::newRow("remote URL with dot segments") << QUrl(QStringLiteral("https://example.com/a/../b/./c.mp4"))
                                                      << QStringLiteral("https://example.com/b/c.mp4");
    }

    void path()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, expected);
        const PlaylistEntry entry(nullptr, url, QString(), {});
        QCOMPARE(entry.path(), expected);
    }

    // Lengths are milliseconds, cut down to whole seconds. 3725999 is 1 h, 2 min, 5 s and 999 ms,
    // so it shows 01:02:05. A missing length or text that is not a number shows a dash.
    void time_data()
    {
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one minute one second") << lengthOf(61000) << QStringLiteral("00:01:01");
        QTest::newRow("under a second") << lengthOf(999) << QStringLiteral("00:00:00");
        QTest::newRow("rounded down") << lengthOf(3725999) << QStringLiteral("01:02:05");
        // Whole days are dropped: 90061000 ms is 25 h, 1 min and 1 s, and 25 modulo 24 leaves hour
        // 1.
        QTest::newRow("hours modulo a day") << lengthOf(90061000LL) << QStringLiteral("01:01:01");
        // A thousand days plus 61 s exceeds 32 bits. The cast makes the multiplication itself
        // 64-bit, and the result shows that the length is not narrowed when read.
        QTest::newRow("64-bit milliseconds") << lengthOf(qlonglong(86400000) * 1000 + 61000) << QStringLiteral("00:01:01");
        QTest::newRow("integer text") << lengthOf(QStringLiteral("61000")) << QStringLiteral("00:01:01");
        QTest::newRow("other text") << lengthOf(QStringLiteral("abc")) << QStringLiteral("-");
        QTest::newRow("no duration") << QVariantMap() << QStringLiteral("-");
    }

    void time()
    {
        QFETCH(QVariantMap, metadata);
        QFETCH(QString, expected);
        const PlaylistEntry entry(nullptr, QUrl(), QString(), metadata);
        QCOMPARE(entry.time(), expected);
    }

    void timeFollowsMetadata()
    {
        PlaylistEntry entry(nullptr);
        QCOMPARE(entry.time(), QStringLiteral("-"));
        QSignalSpy timeChanged(&entry, &PlaylistEntry::timeChanged);
        entry.setMetadataValue(PlaylistMetadata::TrackLength, 61000);
        QCOMPARE(timeChanged.count(), 1);
        QCOMPARE(timeChanged.at(0).at(0).toString(), QStringLiteral("00:01:01"));
        QCOMPARE(entry.time(), QStringLiteral("00:01:01"));
    }

    // The clone belongs to the object passed as parent, so playlist deletes it. Loops is set to 4
    // because a copy that left it at the default 0 would otherwise go unnoticed. Cloning must not
    // make the original emit jsonChanged.
    void cloneCopiesRecordedFields()
    {
        QObject playlist;
        PlaylistEntry original(nullptr, 7, QUrl::fromLocalFile(QStringLiteral("/m/a b.mp4")), QStringLiteral("Name"),
                               lengthOf(61000));
        original.setLoops(4);
        QSignalSpy originalJson(&original, &PlaylistEntry::jsonChanged);
        const QPointer<PlaylistEntry> clone = original.clone(&playlist);
        QVERIFY(clone);
        QCOMPARE(clone->parent(), &playlist);
        QCOMPARE(clone->trackNumber(), 7);
        QCOMPARE(clone->url(), original.url());
        QCOMPARE(clone->displayName(), QStringLiteral("Name"));
        QCOMPARE(clone->loops(), 4);
        QCOMPARE(clone->metadata(), original.metadata());
        QCOMPARE(clone->path(), QStringLiteral("/m/a b.mp4"));
        QCOMPARE(clone->time(), QStringLiteral("00:01:01"));
        QCOMPARE(clone->json(), original.json());
        QCOMPARE(originalJson.count(), 0);
    }

    void debugOutput()
    {
        auto* entry = new PlaylistEntry(nullptr, QUrl(QStringLiteral("https://example.com/a.mp4")), QStringLiteral("Say \"hi\""), {});
        QString text;
        // The trailing 1 shows that printing an entry leaves the stream's automatic spacing on,
        // with one blank after each item.
        QDebug(&text) << *entry << 1;
        QCOMPARE(text, QStringLiteral("\"Say \\\"hi\\\"\": QUrl(\"https://example.com/a.mp4\") 1 "));

        QPointer<PlaylistEntry> pointer(entry);
        text.clear();
        QDebug(&text) << pointer;
        QCOMPARE(text, QStringLiteral("\"Say \\\"hi\\\"\": QUrl(\"https://example.com/a.mp4\") "));

        text.clear();
        // Qt wraps a value held in a QVariant in text of its own, so the test looks for the
        // entry's part instead of comparing the whole string.
        QDebug(&text) << QVariant::fromValue(pointer);
        QVERIFY2(text.contains(QStringLiteral(": QUrl(\"https://example.com/a.mp4\")")), qPrintable(text));

        // Guarded pointers hand the entry to QML as a plain object.
        QCOMPARE(QVariant::fromValue(pointer).value<QObject*>(), entry);

        // Deleting the entry clears the QPointer, so the same variable must now print nullptr.
        delete entry;
        text.clear();
        QDebug(&text) << pointer;
        QCOMPARE(text, QStringLiteral("nullptr "));
    }

    // The unique_ptrs own the entries; the list holds guarded pointers. It is filled as gone,
    // second, first, second, and resetting gone leaves a null pointer at index 0 without moving
    // the others.
    void entryList()
    {
        auto first = std::make_unique<PlaylistEntry>(nullptr);
        auto second = std::make_unique<PlaylistEntry>(nullptr);
        auto gone = std::make_unique<PlaylistEntry>(nullptr);
        PlaylistEntryList list(QPointer<PlaylistEntry>(gone.get()));
        QCOMPARE(list.size(), 1);
        list << QPointer<PlaylistEntry>(second.get()) << QPointer<PlaylistEntry>(first.get())
             << QPointer<PlaylistEntry>(second.get());
        gone.reset();

        // Looking up null gives -1 although index 0 holds a null pointer, so the slot of a deleted
        // entry does not count as a match. For the entry at 1 and 3 the first index is returned.
        QCOMPARE(list.indexOfEntry(nullptr), -1);
        QCOMPARE(list.indexOfEntry(second.get()), 1);
        QCOMPARE(list.indexOfEntry(first.get()), 2);
        const PlaylistEntry absent(nullptr);
        QCOMPARE(list.indexOfEntry(&absent), -1);
        QVERIFY(PlaylistEntryList().isEmpty());
    }

    void notCreatableFromQml()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Orlamo.Main\nPlaylistEntry {}\n", QUrl(QStringLiteral("qrc:/test/Entry.qml")));
        const std::unique_ptr<QObject> object(component.create());
        QVERIFY(!object);
        // A failed import would also give no object, so the text is checked to make sure that
        // creation was refused for the intended reason.
        QVERIFY2(component.errorString().contains(
                     QStringLiteral("PlaylistEntry objects must only be bound to in QML, not created")),
                 qPrintable(component.errorString()));
    }

    void qmlBindsToDerivedTexts()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        PlaylistEntry entry(nullptr, 1, QUrl::fromLocalFile(QStringLiteral("/m/a.mp4")));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nQtObject { property var entry; property string shown: entry ? entry.path + ' ' + "
                          "entry.time : '' }\n",
                          QUrl(QStringLiteral("qrc:/test/Binding.qml")));
        // Locals are destroyed in reverse order, so the QML object goes before the entry it binds
        // to and before its engine. Keep this order of declaration.
        const std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("entry"), QVariant::fromValue(&entry)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("shown").toString(), QStringLiteral("/m/a.mp4 -"));
        // The change signal reaches the binding before the setter returns, so the new text can be
        // read at once without an event loop.
        entry.setMetadataValue(PlaylistMetadata::TrackLength, 3725999);
        QCOMPARE(object->property("shown").toString(), QStringLiteral("/m/a.mp4 01:02:05"));
    }

    // A QML binding is a receiver of the record's change signal like any other.
    void qmlBindsToRecord()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        PlaylistEntry entry(nullptr, 1, QUrl::fromLocalFile(QStringLiteral("/m/a.mp4")));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nQtObject { property var entry; property string record: entry ? entry.json : '' }\n",
                          QUrl(QStringLiteral("qrc:/test/Record.qml")));
        const std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("entry"), QVariant::fromValue(&entry)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        QVERIFY(object->property("record").toString().contains(QStringLiteral("\"loops\": 0")));
        // The signal recordChanged comes from a property declared in QML, so there is no C++
        // member to point to and the string-based SIGNAL form is needed.
        QSignalSpy recordChanged(object.get(), SIGNAL(recordChanged()));
        // One change must reach QML as one update, and the binding, which reads json during the
        // change signal, must already get loops 5.
        entry.setLoops(5);
        QCOMPARE(recordChanged.count(), 1);
        QVERIFY(object->property("record").toString().contains(QStringLiteral("\"loops\": 5")));
        QCOMPARE(object->property("record").toString(), entry.json());
    }
};

ORLAMO_TEST_MAIN(TestPlaylistEntry)
#include "tst_PlaylistEntry.moc"
