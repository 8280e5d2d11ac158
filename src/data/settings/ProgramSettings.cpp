/*
 * Opens the settings store, builds the sections and takes each of them through the store in a
 * group of its own. The first read happens in the constructor, so its settingsLoaded signal comes
 * before an outside object can connect; later reads do reach listeners. Reading, writing and
 * printing walk the same array, so a section left out of it takes part in none of them.
 */
#include "data/settings/ProgramSettings.h"

#include <QLoggingCategory>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_data_settings_ProgramSettings, "orlamo.data.settings.ProgramSettings")
}

namespace orlamo::settings
{

// The array copies the section pointers, so the class must declare it after them: members are
// initialised in declaration order. The default QSettings takes its location from the
// application's organisation and application names, which must be set before this runs.
ProgramSettings::ProgramSettings(QObject* parent)
    : QObject(parent)
    , m_store(new QSettings(this))
    , m_general(new GeneralSettings(this))
    , m_dashboardWindow(new DashboardWindowSettings(this))
    , m_hotkeys(new HotkeySettings(this))
    , m_sections{m_general.data(), m_dashboardWindow.data(), m_hotkeys.data()}
{
    readSettings();
}

GeneralSettings* ProgramSettings::general() const
{
    return m_general.data();
}

DashboardWindowSettings* ProgramSettings::dashboardWindow() const
{
    return m_dashboardWindow.data();
}

HotkeySettings* ProgramSettings::hotkeys() const
{
    return m_hotkeys.data();
}

std::span<const QPointer<SettingsSection>, 3> ProgramSettings::sections() const
{
    return m_sections;
}

void ProgramSettings::readSettings()
{
    for (const QPointer<SettingsSection>& section : m_sections) {
        if (section.isNull()) {
            continue;
        }
        // Keys are relative to the open group, so "maxOpacity" becomes "General/maxOpacity". Each
        // beginGroup needs its endGroup, or the next section's keys would nest below this one.
        m_store->beginGroup(section->sectionName());
        section->readSettings(*m_store);
        m_store->endGroup();
    }
    qCDebug(_logger_orlamo_data_settings_ProgramSettings) << "Read program settings: " << *this;
    Q_EMIT settingsLoaded();
}

void ProgramSettings::writeSettings()
{
    for (const QPointer<SettingsSection>& section : m_sections) {
        // A QPointer turns null once its object is destroyed; such a section is skipped and its
        // stored values stay as they are.
        if (section.isNull()) {
            continue;
        }
        m_store->beginGroup(section->sectionName());
        section->writeSettings(*m_store);
        m_store->endGroup();
    }
    qCDebug(_logger_orlamo_data_settings_ProgramSettings) << "Wrote program settings: " << *this;
    // The store is never destroyed in a normal run, so its own flushing cannot be relied on.
    m_store->sync();
}

QDebug operator<<(QDebug debug, const ProgramSettings& settings)
{
    // Restores the caller's spacing and quoting when the function returns; otherwise the settings
    // on the next line would stick to the stream.
    const QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    debug << "\n == Program Settings ==";
    for (const QPointer<SettingsSection>& section : settings.sections()) {
        if (section.isNull()) {
            continue;
        }
        debug << "\n  " << section->sectionName() << '\n' << section->prettyPrintSettings(QStringLiteral("    "))
              << '\n';
    }
    return debug;
}

} // namespace orlamo::settings
