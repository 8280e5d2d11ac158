/*
 * Tests how the logging part of GeneralSettings drives the application's shared log writer. A test
 * changes the settings object or the store, then checks the signals sent out and the state the
 * writer ends up in. Checks on the writer mostly poll with the QTRY macros, because its new state
 * may come only after the event loop has run. The store is emptied before each test and the
 * writer's file logging is switched off after it, since both are shared by the tests.
 */
#include "core/LogWriter.h"
#include "core/Orlamo.h"
#include "data/settings/GeneralSettings.h"
#include "data/settings/ProgramSettings.h"
#include "support/TestHarness.h"
#include "util/QUrlUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using orlamo::settings::GeneralSettings;
using orlamo::settings::ProgramSettings;
using orlamo::util::QUrlUtils;

namespace
{

// The writer belongs to the application instance, not to a test, so what one test does to it is
// still there for the next.
orlamo::LogWriter* writer()
{
    return orlamo::Orlamo::instance()->logWriter();
}

// The three logging-directory signals in the order they arrive.
class DirectorySignals
{
public:
    // The lambdas capture this, so m_context is the receiver: when the recorder goes, m_context
    // goes with it and the connections are cut before a signal can reach a dead object.
    explicit DirectorySignals(GeneralSettings* settings)
    {
        QObject::connect(settings, &GeneralSettings::loggingDirectoryChanged, &m_context,
                         [this](const QUrl& url) { m_log.append(QStringLiteral("directory ") + url.toString()); });
        QObject::connect(settings, &GeneralSettings::loggingDirectoryDisplayPathChanged, &m_context,
                         [this](const QString& text) { m_log.append(QStringLiteral("display ") + text); });
        QObject::connect(settings, &GeneralSettings::loggingDirectorySetChanged, &m_context, [this](bool set) {
            m_log.append(set ? QStringLiteral("set true") : QStringLiteral("set false"));
        });
    }

    // Empties the log as it returns it, so each check sees just the signals sent since the last
    // call.
    QStringList take()
    {
        return std::exchange(m_log, {});
    }

private:
    QObject m_context;
    QStringList m_log;
};

QStringList expectedSignals(const QUrl& url, bool set)
{
    return {QStringLiteral("directory ") + url.toString(),
            QStringLiteral("display ") + QUrlUtils::toFriendlyString(url),
            set ? QStringLiteral("set true") : QStringLiteral("set false")};
}

} // namespace

class TestGeneralSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Without this, a directory stored by one test would be read as the user's choice by the
        // next.
        QSettings store;
        store.clear();
        store.sync();
    }

    void cleanup()
    {
        // Qt Test runs this after a failed test too, so a test that stops halfway can't leave file
        // logging on.
        writer()->setFileLoggingEnabled(false);
    }

    void constructionHandsTheDefaultsToTheLogWriter()
    {
        // Start from on: with the writer already off, the wait for off below would pass even if
        // the settings handed nothing over.
        writer()->setFileLoggingEnabled(true);
        QTRY_VERIFY(writer()->fileLoggingEnabled());

        GeneralSettings settings;
        QVERIFY(!settings.loggingDirectorySet());
        const QUrl temporary = settings.loggingDirectory();
        QVERIFY(temporary.isLocalFile());
        QVERIFY(QDir(temporary.toLocalFile()).exists());
        QTRY_VERIFY(!writer()->fileLoggingEnabled());
        QTRY_COMPARE(writer()->fileLoggingDirectory(), temporary);
        QCOMPARE(settings.loggingDirectoryDisplayPath(), QUrlUtils::toFriendlyString(temporary));
    }

    void temporaryDirectoryGoesWithTheSettings()
    {
        QString path;
        {
            GeneralSettings settings;
            QSignalSpy logFile(&settings, &GeneralSettings::logFileChanged);
            path = settings.loggingDirectory().toLocalFile();
            QVERIFY(QDir(path).exists());
            // The log writer makes the directory of its log file when it takes it; let it finish.
            const QString expected = QDir(path).filePath(QStringLiteral("orlamo.log"));
            QTRY_VERIFY(!logFile.isEmpty() && logFile.last().at(0).toString() == expected);
        }
        QVERIFY(!QDir(path).exists());
    }

    void changesReachTheLogWriter()
    {
        QTemporaryDir chosen;
        GeneralSettings settings;
        QSignalSpy logFile(&settings, &GeneralSettings::logFileChanged);

        settings.setLoggingEnabled(true);
        QTRY_VERIFY(writer()->fileLoggingEnabled());
        const QUrl url = QUrl::fromLocalFile(chosen.path());
        settings.setLoggingDirectory(url);
        QTRY_COMPARE(writer()->fileLoggingDirectory(), url);

        // The writer's new log file is relayed and readable from the section.
        const QString expectedFile = QDir(chosen.path()).filePath(QStringLiteral("orlamo.log"));
        QTRY_VERIFY(!logFile.isEmpty() && logFile.last().at(0).toString() == expectedFile);
        QCOMPARE(settings.logFile(), expectedFile);

        settings.setLoggingEnabled(false);
        QTRY_VERIFY(!writer()->fileLoggingEnabled());
    }

    void settingAndClearingTheDirectory()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        const QUrl firstUrl = QUrl::fromLocalFile(first.path());
        const QUrl secondUrl = QUrl::fromLocalFile(second.path());
        GeneralSettings settings;
        // Taken while nothing is set, because clearing must lead back to this same directory, not
        // to a new one.
        const QUrl temporary = settings.loggingDirectory();
        DirectorySignals signalLog(&settings);

        settings.setLoggingDirectory(QUrl());
        QCOMPARE(signalLog.take(), QStringList());

        settings.setLoggingDirectory(firstUrl);
        QCOMPARE(signalLog.take(), expectedSignals(firstUrl, true));
        QVERIFY(settings.loggingDirectorySet());

        settings.setLoggingDirectory(firstUrl);
        QCOMPARE(signalLog.take(), QStringList());

        // Going from one chosen directory to another still sends "set true", though the flag was
        // true before.
        settings.setLoggingDirectory(secondUrl);
        QCOMPARE(signalLog.take(), expectedSignals(secondUrl, true));
        QTRY_COMPARE(writer()->fileLoggingDirectory(), secondUrl);

        // QML's Clear writes the empty text, which makes an empty URL.
        settings.setLoggingDirectory(QUrl(QString()));
        QCOMPARE(signalLog.take(), expectedSignals(temporary, false));
        QCOMPARE(settings.loggingDirectory(), temporary);
        QVERIFY(!settings.loggingDirectorySet());
        QTRY_COMPARE(writer()->fileLoggingDirectory(), temporary);

        settings.setLoggingDirectory(QUrl(QString()));
        QCOMPARE(signalLog.take(), QStringList());
    }

    void storedDirectoryRoundTrip()
    {
        QTemporaryDir chosen;
        const QUrl url = QUrl::fromLocalFile(chosen.path());
        {
            // The first object is destroyed before the next is built, so the directory can reach
            // the second only through the store.
            ProgramSettings settings;
            settings.general()->setLoggingDirectory(url);
            settings.writeSettings();
        }
        // The store holds the plain local path, not the file URL.
        QCOMPARE(QSettings().value(QStringLiteral("General/loggingDirectory")).toString(), chosen.path());

        ProgramSettings settings;
        QVERIFY(settings.general()->loggingDirectorySet());
        QCOMPARE(settings.general()->loggingDirectory(), url);

        // Cleared and written, the key holds an empty value and the next read leaves it unset.
        settings.general()->setLoggingDirectory(QUrl());
        settings.writeSettings();
        QVERIFY(QSettings().contains(QStringLiteral("General/loggingDirectory")));
        QCOMPARE(QSettings().value(QStringLiteral("General/loggingDirectory")).toString(), QString());
        // Set again in memory only, so that the read has a directory to drop and must send the one
        // signal counted below.
        settings.general()->setLoggingDirectory(url);
        QSignalSpy setSpy(settings.general(), &GeneralSettings::loggingDirectorySetChanged);
        settings.readSettings();
        QVERIFY(!settings.general()->loggingDirectorySet());
        QCOMPARE(setSpy.count(), 1);
    }

    void readingHandsTheSwitchOnBeforeTheDirectory()
    {
        QTemporaryDir chosen;
        {
            QSettings store;
            store.setValue(QStringLiteral("General/loggingEnabled"), true);
            store.setValue(QStringLiteral("General/loggingDirectory"), chosen.path());
            store.sync();
        }
        QStringList order;
        // Declared after order, so it is destroyed first and cuts the connections before the list
        // they write to is gone.
        QObject context;
        // Direct connections in the GUI thread: the order of these is the order of the writer's slots.
        connect(writer(), &orlamo::LogWriter::fileLoggingEnabledChanged, &context,
                [&order](bool on) { order.append(on ? QStringLiteral("on") : QStringLiteral("off")); });
        connect(writer(), &orlamo::LogWriter::fileLoggingDirectoryChanged, &context,
                [&order](const QUrl& url) { order.append(url.toLocalFile()); });
        ProgramSettings settings;
        // Two rounds: construction hands over the defaults, "off" and a temporary directory whose
        // name starts with "orlamo-", then reading the store hands over "on" and the chosen path.
        QCOMPARE(order.size(), 4);
        QCOMPARE(order.at(0), QStringLiteral("off"));
        QVERIFY2(QFileInfo(order.at(1)).fileName().startsWith(QStringLiteral("orlamo-")), qPrintable(order.at(1)));
        QCOMPARE(order.at(2), QStringLiteral("on"));
        QCOMPARE(order.at(3), chosen.path());
    }
};

ORLAMO_TEST_MAIN(TestGeneralSettings)
#include "tst_GeneralSettings.moc"
