/*
 * Keeps an opacity cap and the file log's switch and directory, and carries them between
 * QSettings, QML and the application's log writer. Values from the store go through the same
 * setters as changes from QML, so both emit signals only when something changed, and the
 * constructor's connections pass the logging signals to the writer. The directory has two sides:
 * the user's choice, which may be unset and is what gets saved, and the effective one, which falls
 * back to a temporary directory.
 */
#include "data/settings/GeneralSettings.h"

#include "core/LogWriter.h"
#include "core/Orlamo.h"
#include "util/QUrlUtils.h"

#include <QStringList>

namespace orlamo::settings
{

namespace
{

// Yields null when there is no application instance, so callers test the result before using it.
LogWriter* logWriter()
{
    Orlamo* app = Orlamo::instance();
    return app != nullptr ? app->logWriter() : nullptr;
}

} // namespace

GeneralSettings::GeneralSettings(QObject* parent)
    : SettingsSection(parent)
{
    if (LogWriter* writer = logWriter()) {
        // The connections below report changes only, so the writer is given the starting values
        // here.
        writer->setFileLoggingEnabled(loggingEnabled());
        writer->setFileLoggingDirectory(loggingDirectory());
        connect(this, &GeneralSettings::loggingEnabledChanged, writer, &LogWriter::setFileLoggingEnabled);
        connect(this, &GeneralSettings::loggingDirectoryChanged, writer, &LogWriter::setFileLoggingDirectory);
        // The log file's name is held by the writer, so its signal is relayed to refresh bindings
        // to the logFile property.
        connect(writer, &LogWriter::logFileChanged, this, &GeneralSettings::logFileChanged);
    }
}

const QString& GeneralSettings::sectionName() const
{
    return SectionName;
}

void GeneralSettings::readSettings(const QSettings& store)
{
    // Only the store is range-checked: a stored number outside 0 to 1, or NaN, is ignored.
    const double storedOpacity = store.value("maxOpacity", m_maxOpacity.defaultValue()).toReal();
    if (storedOpacity >= 0.0 && storedOpacity <= 1.0) {
        setMaxOpacity(storedOpacity);
    }
    // The fallback is the compiled-in default, not the current value: a key missing on a later
    // read switches logging back to false.
    setLoggingEnabled(store.value("loggingEnabled", m_loggingEnabled.defaultValue()).toBool());
    const QString storedDirectory = store.value("loggingDirectory", QString()).toString();
    setLoggingDirectory(storedDirectory.isEmpty() ? QUrl() : util::QUrlUtils::fromString(storedDirectory));
}

void GeneralSettings::writeSettings(QSettings& store) const
{
    store.setValue("maxOpacity", maxOpacity());
    store.setValue("loggingEnabled", loggingEnabled());
    // Saves the choice, never the effective directory: the temporary one is removed with this
    // object, and the next run would start with a dead path. The null QVariant comes back from the
    // store as empty text, which readSettings treats as unset.
    store.setValue("loggingDirectory",
                   loggingDirectorySet() ? QVariant(util::QUrlUtils::toString(m_loggingDirectory)) : QVariant());
}

QString GeneralSettings::prettyPrintSettings(const QString& prefix) const
{
    return QStringList{
        formatField(prefix, "maxOpacity", maxOpacity()),
        formatField(prefix, "loggingEnabled", loggingEnabled()),
        formatField(prefix, "loggingDirectory", util::QUrlUtils::toString(loggingDirectory())),
        formatField(prefix, "logFile", logFile()),
    }
        .join(QLatin1Char('\n'));
}

double GeneralSettings::maxOpacity() const
{
    return m_maxOpacity.value();
}

bool GeneralSettings::loggingEnabled() const
{
    return m_loggingEnabled.value();
}

QUrl GeneralSettings::loggingDirectory() const
{
    if (loggingDirectorySet()) {
        return m_loggingDirectory;
    }
    return util::QUrlUtils::fromString(m_temporaryDirectory.path());
}

QString GeneralSettings::loggingDirectoryDisplayPath() const
{
    return util::QUrlUtils::toFriendlyString(loggingDirectory());
}

bool GeneralSettings::loggingDirectorySet() const
{
    // A default-constructed or cleared QUrl is invalid, so validity alone marks a choice and no
    // separate flag has to be kept in step.
    return m_loggingDirectory.isValid();
}

QString GeneralSettings::logFile() const
{
    const LogWriter* writer = logWriter();
    return writer != nullptr ? writer->logFilePath() : QString();
}

void GeneralSettings::setMaxOpacity(double newMaxOpacity)
{
    // With 0.75 in effect, setting 0.75 again emits nothing, while 0.5 is stored and announced
    // once.
    if (m_maxOpacity.set(newMaxOpacity)) {
        Q_EMIT maxOpacityChanged(newMaxOpacity);
    }
}

void GeneralSettings::setLoggingEnabled(bool newLoggingEnabled)
{
    if (m_loggingEnabled.set(newLoggingEnabled)) {
        Q_EMIT loggingEnabledChanged(newLoggingEnabled);
    }
}

void GeneralSettings::setLoggingDirectory(QUrl newLoggingDirectory)
{
    if (newLoggingDirectory.isValid()) {
        // Without this test, rereading an unchanged store would send the log writer the same
        // directory again.
        if (newLoggingDirectory == m_loggingDirectory) {
            return;
        }
        m_loggingDirectory = newLoggingDirectory;
    } else {
        // Empty text (the settings page's Clear) or text that makes no URL: back to the default.
        if (!loggingDirectorySet()) {
            return;
        }
        // From here on loggingDirectory() returns the temporary path, and the signal below moves
        // the writer there.
        m_loggingDirectory.clear();
    }
    emitLoggingDirectoryChanged();
}

void GeneralSettings::emitLoggingDirectoryChanged()
{
    // Read back through the getter, because after a clear the listeners need the fallback path and
    // not the invalid URL that was passed in. Three properties derive from the one member, hence
    // three signals.
    const QUrl effective = loggingDirectory();
    Q_EMIT loggingDirectoryChanged(effective);
    Q_EMIT loggingDirectoryDisplayPathChanged(util::QUrlUtils::toFriendlyString(effective));
    Q_EMIT loggingDirectorySetChanged(loggingDirectorySet());
}

} // namespace orlamo::settings
