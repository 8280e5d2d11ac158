/*
 * Tests ProgramSettings and its sections against a QSettings store on disk: defaults, reading,
 * writing, change signals and the debug log. A ProgramSettings object reads the store when it is
 * built, so tests that need stored values at the start write them first, while tests of a later
 * read build the object, attach signal spies and then call readSettings(). A change made by a
 * setter stays in memory until writeSettings(). The store is shared by the process, so it is
 * emptied before each test; initTestCase() first makes sure that it lies in the test's own
 * directory.
 */
#include "data/settings/ProgramSettings.h"
#include "support/LogCapture.h"
#include "util/QUrlUtils.h"
#include "support/TestHarness.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using orlamo::settings::DashboardWindowSettings;
using orlamo::settings::GeneralSettings;
using orlamo::settings::HotkeySettings;
using orlamo::settings::ProgramSettings;

namespace
{

// Spies on every change signal of an object, so that "nothing changed" can be asserted at once.
class ChangeSpies
{
public:
    // Starts at propertyOffset(), so just the properties that the object's own class declares are
    // watched; inherited ones such as objectName are left out.
    explicit ChangeSpies(const QObject* object)
    {
        const QMetaObject* meta = object->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal()) {
                m_spies.push_back(std::make_unique<QSignalSpy>(object, property.notifySignal()));
            }
        }
    }

    int total() const
    {
        int count = 0;
        for (const auto& spy : m_spies) {
            count += static_cast<int>(spy->count());
        }
        return count;
    }

private:
    // QSignalSpy can't be copied or moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

// The sync() puts the value into the file at once, so it does not wait for the event loop.
void writeStore(const QString& group, const QString& key, const QVariant& value)
{
    QSettings store;
    store.beginGroup(group);
    store.setValue(key, value);
    store.endGroup();
    store.sync();
}

// A removed key is not the same as an empty value: a missing hotkey reads as the default, an empty
// one as no binding.
void removeFromStore(const QString& group, const QString& key)
{
    QSettings store;
    store.beginGroup(group);
    store.remove(key);
    store.endGroup();
    store.sync();
}

// Taken once: a QSettings object made while another holds unwritten values flushes them when it
// is destroyed, which would hide a missing flush.
QString storeFileName;

// Goes round QSettings, whose cache would show values that have not reached the disk. A file that
// can't be opened gives an empty text, so the content checks fail.
QString storeFileText()
{
    QFile file(storeFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestProgramSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        storeFileName = QSettings().fileName();
        // init() clears the store, so this must hold before anything else runs; if it fails, Qt
        // Test skips the test functions and a store outside the test directory stays untouched.
        QVERIFY(storeFileName.startsWith(orlamo::test::isolatedRoot()));
        QLoggingCategory::setFilterRules(QStringLiteral("orlamo.data.settings.ProgramSettings.debug=true"));
    }

    void init()
    {
        QSettings store;
        store.clear();
        store.sync();
        // Removed as well, so that storeFileText() can't find text left by an earlier test.
        QFile::remove(store.fileName());
    }

    void emptyStoreGivesDefaults()
    {
        ProgramSettings settings;
        QCOMPARE(settings.general()->maxOpacity(), 0.75);
        QCOMPARE(settings.general()->loggingEnabled(), false);
        QCOMPARE(settings.general()->loggingDirectorySet(), false);
        QCOMPARE(settings.dashboardWindow()->x(), 0.0);
        QCOMPARE(settings.dashboardWindow()->y(), 0.0);
        QCOMPARE(settings.dashboardWindow()->height(), 720.0);
        QCOMPARE(settings.dashboardWindow()->width(), 1080.0);
        QCOMPARE(settings.dashboardWindow()->maximized(), false);
        QCOMPARE(settings.dashboardWindow()->arrangerSnapToTiles(), true);
        QCOMPARE(settings.hotkeys()->emergencyStop(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
        // The combined value is the modifiers plus the key: Ctrl 0x4000000, Alt 0x8000000 and E
        // 0x45 add up to 0xc000045.
        QCOMPARE(HotkeySettings::DefaultEmergencyStopBinding.toCombined(), 0xc000045);

        const auto sections = settings.sections();
        QCOMPARE(sections[0].data(), settings.general());
        QCOMPARE(sections[1].data(), settings.dashboardWindow());
        QCOMPARE(sections[2].data(), settings.hotkeys());
        QCOMPARE(sections[0]->sectionName(), QStringLiteral("General"));
        QCOMPARE(sections[1]->sectionName(), QStringLiteral("DashboardWindow"));
        QCOMPARE(sections[2]->sectionName(), QStringLiteral("Hotkeys"));

        // Reading an empty store again changes nothing and announces only the read itself.
        ChangeSpies general(settings.general());
        ChangeSpies dashboard(settings.dashboardWindow());
        ChangeSpies hotkeys(settings.hotkeys());
        QSignalSpy loaded(&settings, &ProgramSettings::settingsLoaded);
        settings.readSettings();
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(general.total() + dashboard.total() + hotkeys.total(), 0);
    }

    void readsUserValues()
    {
        writeStore(QStringLiteral("General"), QStringLiteral("maxOpacity"), 0.5);
        writeStore(QStringLiteral("General"), QStringLiteral("loggingEnabled"), true);
        writeStore(QStringLiteral("DashboardWindow"), QStringLiteral("x"), 12.5);
        writeStore(QStringLiteral("DashboardWindow"), QStringLiteral("y"), -40);
        writeStore(QStringLiteral("DashboardWindow"), QStringLiteral("height"), 600);
        writeStore(QStringLiteral("DashboardWindow"), QStringLiteral("width"), 800);
        writeStore(QStringLiteral("DashboardWindow"), QStringLiteral("maximized"), true);
        writeStore(QStringLiteral("DashboardWindow"), QStringLiteral("arrangerSnapToTiles"), false);
        writeStore(QStringLiteral("Hotkeys"), QStringLiteral("emergencyStop"), QStringLiteral("Ctrl+Shift+F5"));

        ProgramSettings settings;
        QCOMPARE(settings.general()->maxOpacity(), 0.5);
        QCOMPARE(settings.general()->loggingEnabled(), true);
        QCOMPARE(settings.dashboardWindow()->x(), 12.5);
        QCOMPARE(settings.dashboardWindow()->y(), -40.0);
        QCOMPARE(settings.dashboardWindow()->height(), 600.0);
        QCOMPARE(settings.dashboardWindow()->width(), 800.0);
        QCOMPARE(settings.dashboardWindow()->maximized(), true);
        QCOMPARE(settings.dashboardWindow()->arrangerSnapToTiles(), false);
        QCOMPARE(settings.hotkeys()->emergencyStop(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
        // The stored true was handed on to the application's log writer, which outlives this test,
        // and no cleanup() here turns it off.
        settings.general()->setLoggingEnabled(false);
    }

    // The changes column counts signals from a start at the default 0.75. A value outside 0 to 1,
    // or NaN, is replaced by the default, so the value stays 0.75 and no signal comes; the bounds
    // themselves are accepted.
    void storedMaxOpacity_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("changes");
        QTest::newRow("above one") << QVariant(1.5) << 0.75 << 0;
        QTest::newRow("below zero") << QVariant(-0.1) << 0.75 << 0;
        QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 0.75 << 0;
        QTest::newRow("zero") << QVariant(0.0) << 0.0 << 1;
        QTest::newRow("one") << QVariant(1.0) << 1.0 << 1;
        // Text that isn't a number converts to 0.0, which lies in the range, so it is accepted as
        // 0.0 instead of falling back to 0.75.
        QTest::newRow("not a number") << QVariant(QStringLiteral("half")) << 0.0 << 1;
        QTest::newRow("default") << QVariant(0.75) << 0.75 << 0;
    }

    void storedMaxOpacity()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        QFETCH(int, changes);
        ProgramSettings settings;
        QSignalSpy spy(settings.general(), &GeneralSettings::maxOpacityChanged);
        writeStore(QStringLiteral("General"), QStringLiteral("maxOpacity"), stored);
        settings.readSettings();
        QCOMPARE(settings.general()->maxOpacity(), expected);
        QCOMPARE(spy.count(), changes);
    }

    void missingKeyReadsAsDefault()
    {
        writeStore(QStringLiteral("DashboardWindow"), QStringLiteral("x"), 300);
        writeStore(QStringLiteral("Hotkeys"), QStringLiteral("emergencyStop"), QStringLiteral("Meta+F12"));
        ProgramSettings settings;
        QCOMPARE(settings.dashboardWindow()->x(), 300.0);

        // The spies come after the first read, so they count only the step from 300 back to 0.0
        // and from Meta+F12 back to the default.
        QSignalSpy xSpy(settings.dashboardWindow(), &DashboardWindowSettings::xChanged);
        QSignalSpy hotkeySpy(settings.hotkeys(), &HotkeySettings::emergencyStopChanged);
        removeFromStore(QStringLiteral("DashboardWindow"), QStringLiteral("x"));
        removeFromStore(QStringLiteral("Hotkeys"), QStringLiteral("emergencyStop"));
        settings.readSettings();
        QCOMPARE(settings.dashboardWindow()->x(), 0.0);
        QCOMPARE(xSpy.count(), 1);
        QCOMPARE(xSpy.at(0).at(0).toDouble(), 0.0);
        QCOMPARE(settings.hotkeys()->emergencyStop(), QKeySequence(HotkeySettings::DefaultEmergencyStopBinding));
        QCOMPARE(hotkeySpy.count(), 1);
    }

    void emptyStoredHotkeyIsTheEmptyBinding()
    {
        writeStore(QStringLiteral("Hotkeys"), QStringLiteral("emergencyStop"), QString());
        ProgramSettings settings;
        QVERIFY(settings.hotkeys()->emergencyStop().isEmpty());

        // Writing must store the empty binding as an empty value. If it dropped the key, the read
        // below would give the default Ctrl+Alt+E, and if the read did nothing, Ctrl+Q would
        // remain.
        settings.writeSettings();
        settings.hotkeys()->setEmergencyStop(QKeySequence(Qt::CTRL | Qt::Key_Q));
        settings.readSettings();
        QVERIFY(settings.hotkeys()->emergencyStop().isEmpty());
    }

    void setterStoresAUserValueOnlyOnChange()
    {
        ProgramSettings settings;
        DashboardWindowSettings* dashboard = settings.dashboardWindow();
        QSignalSpy spy(dashboard, &DashboardWindowSettings::xChanged);
        // The value is already the default 0.0, so this sends nothing. In the calls after it, 0 to
        // 25 counts one, 25 to 25 none and 25 to 0 the second.
        dashboard->setX(0.0);
        QCOMPARE(spy.count(), 0);
        dashboard->setX(25.0);
        dashboard->setX(25.0);
        QCOMPARE(spy.count(), 1);
        // Back to the default is still a change, and the default becomes the user's value.
        dashboard->setX(0.0);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toDouble(), 0.0);

        // The setter has no range check; only values read from the store do.
        QSignalSpy opacity(settings.general(), &GeneralSettings::maxOpacityChanged);
        settings.general()->setMaxOpacity(1.5);
        QCOMPARE(settings.general()->maxOpacity(), 1.5);
        // NaN is unequal even to itself, so setting it twice counts as two changes: with the 1.5
        // that makes three.
        settings.general()->setMaxOpacity(std::numeric_limits<double>::quiet_NaN());
        settings.general()->setMaxOpacity(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(opacity.count(), 3);
        QVERIFY(std::isnan(settings.general()->maxOpacity()));
    }

    void writeSettingsPutsEveryKeyOnDisk()
    {
        ProgramSettings settings;
        settings.general()->setMaxOpacity(0.123456789012345);
        settings.dashboardWindow()->setX(-1920.0);
        settings.dashboardWindow()->setWidth(1234.5);
        settings.dashboardWindow()->setMaximized(true);
        settings.dashboardWindow()->setArrangerSnapToTiles(false);
        // The INI format uses a bare comma to separate list items, so this binding has to come
        // back whole and not as a list.
        settings.hotkeys()->setEmergencyStop(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma));
        settings.writeSettings();

        // Read straight from the file, before the event loop could run the store's own flush.
        const QString text = storeFileText();
        // The INI format escapes the group name "General" as "%General".
        for (const char* group : {"[%General]", "[DashboardWindow]", "[Hotkeys]"}) {
            QVERIFY2(text.contains(QLatin1String(group)), qPrintable(text));
        }
        // Keys left alone, such as y and height, must be written too, with their defaults. For
        // maxOpacity and emergencyStop only the key is looked for, as the reread below checks
        // their values.
        for (const char* key : {"maxOpacity=", "loggingEnabled=false", "loggingDirectory=", "x=-1920", "y=0",
                                "height=720", "width=1234.5", "maximized=true", "arrangerSnapToTiles=false",
                                "emergencyStop="}) {
            QVERIFY2(text.contains(QLatin1String(key)), qPrintable(QStringLiteral("%1 in\n%2").arg(key, text)));
        }

        ProgramSettings reread;
        QCOMPARE(reread.general()->maxOpacity(), 0.123456789012345);
        QCOMPARE(reread.general()->loggingDirectorySet(), false);
        QCOMPARE(reread.dashboardWindow()->x(), -1920.0);
        QCOMPARE(reread.dashboardWindow()->width(), 1234.5);
        QCOMPARE(reread.dashboardWindow()->maximized(), true);
        QCOMPARE(reread.dashboardWindow()->arrangerSnapToTiles(), false);
        QCOMPARE(reread.hotkeys()->emergencyStop(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma));
    }

    void hotkeyIsStoredAsPortableText()
    {
        ProgramSettings settings;
        settings.writeSettings();
        QSettings store;
        // Portable text is the same on every platform and in every language, unlike the native
        // form, so a stored hotkey can be read anywhere.
        QCOMPARE(store.value(QStringLiteral("Hotkeys/emergencyStop")).toString(), QStringLiteral("Ctrl+Alt+E"));
    }

    void readSettingsRestoresWhatTheStoreHolds()
    {
        ProgramSettings settings;
        settings.dashboardWindow()->setHeight(500.0);
        settings.writeSettings();
        // Memory now says 900 and the store 500; the read must let the store win, with one signal
        // for the step.
        settings.dashboardWindow()->setHeight(900.0);
        QSignalSpy spy(settings.dashboardWindow(), &DashboardWindowSettings::heightChanged);
        settings.readSettings();
        QCOMPARE(settings.dashboardWindow()->height(), 500.0);
        QCOMPARE(spy.count(), 1);
    }

    void logsTheSettingsBlock()
    {
        // Set up before the settings object, because its constructor already reads the store and
        // logs the first block.
        orlamo::test::LogCapture capture;
        ProgramSettings settings;
        settings.writeSettings();
        // With no directory set this is a temporary one, whose path differs from run to run, so it
        // is filled in through %1.
        const QString directory = orlamo::util::QUrlUtils::toString(settings.general()->loggingDirectory());
        const QString block = QStringLiteral(
                                  "\n == Program Settings ==\n"
                                  "  General\n"
                                  "    maxOpacity = 0.75\n"
                                  "    loggingEnabled = false\n"
                                  "    loggingDirectory = %1\n"
                                  "    logFile = *\n"
                                  "\n"
                                  "  DashboardWindow\n"
                                  "    x = 0\n"
                                  "    y = 0\n"
                                  "    width = 1080\n"
                                  "    height = 720\n"
                                  "    maximized = false\n"
                                  "    arrangerSnapToTiles = true\n"
                                  "\n"
                                  "  Hotkeys\n"
                                  "    emergencyStop = Ctrl+Alt+E\n")
                                  .arg(directory);

        QStringList logged;
        for (const auto& entry : capture.entries()) {
            if (entry.category == QLatin1String("orlamo.data.settings.ProgramSettings")) {
                QCOMPARE(entry.type, QtDebugMsg);
                QString message = entry.message;
                // The file named here depends on the log writer, so everything up to the line end
                // is masked; an empty value matches too.
                message.replace(QRegularExpression(QStringLiteral("    logFile = [^\n]*\n")),
                                QStringLiteral("    logFile = *\n"));
                logged.append(message);
            }
        }
        // Exactly two entries, in order: the read done by the constructor, then the write.
        QCOMPARE(logged, (QStringList{QStringLiteral("Read program settings:  ") + block,
                                      QStringLiteral("Wrote program settings:  ") + block}));
    }

    void noLogLinesWithDebugOff()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orlamo.data.settings.ProgramSettings.debug=false"));
        orlamo::test::LogCapture capture;
        {
            ProgramSettings settings;
            settings.writeSettings();
        }
        // Restored before the checks, because a failing QVERIFY leaves the function at once and
        // would skip this line.
        QLoggingCategory::setFilterRules(QStringLiteral("orlamo.data.settings.ProgramSettings.debug=true"));
        for (const auto& entry : capture.entries()) {
            QVERIFY(entry.category != QLatin1String("orlamo.data.settings.ProgramSettings"));
        }
    }
};

ORLAMO_TEST_MAIN(TestProgramSettings)
#include "tst_ProgramSettings.moc"
