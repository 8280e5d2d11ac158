/*
 * Loads, stores and prints the emergency stop binding as a settings section. The binding passes
 * through text in both directions, and the setter emits only on a change, so rereading the same
 * text stays silent.
 */
#include "data/settings/HotkeySettings.h"

namespace orlamo::settings
{

HotkeySettings::HotkeySettings(QObject* parent)
    : SettingsSection(parent)
{
}

const QString& HotkeySettings::sectionName() const
{
    return SectionName;
}

void HotkeySettings::readSettings(const QSettings& store)
{
    // The default takes the same text route as a saved binding, so a missing key needs no branch
    // of its own.
    const QString stored =
        store.value("emergencyStop", m_emergencyStop.defaultValue().toString(QKeySequence::PortableText)).toString();
    setEmergencyStop(QKeySequence::fromString(stored, QKeySequence::PortableText));
}

void HotkeySettings::writeSettings(QSettings& store) const
{
    // Portable text does not depend on platform or language, so it can be parsed back; the native
    // form is only for printing.
    store.setValue("emergencyStop", emergencyStop().toString(QKeySequence::PortableText));
}

QString HotkeySettings::prettyPrintSettings(const QString& prefix) const
{
    return formatField(prefix, "emergencyStop", emergencyStop().toString(QKeySequence::NativeText));
}

QKeySequence HotkeySettings::emergencyStop() const
{
    return m_emergencyStop.value();
}

QKeyCombination HotkeySettings::defaultEmergencyStopBinding()
{
    return DefaultEmergencyStopBinding;
}

void HotkeySettings::setEmergencyStop(QKeySequence newKeySequence)
{
    if (m_emergencyStop.set(newKeySequence)) {
        Q_EMIT emergencyStopChanged(newKeySequence);
    }
}

} // namespace orlamo::settings
