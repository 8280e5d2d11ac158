/*
 * Offers QML the emergency stop binding as a writable property beside its constant default, which
 * lets a page show or restore the default without repeating it. The binding is a SettingValue, so
 * only a real change reaches the signal.
 */
#pragma once

#include "core/StringUtil.h"
#include "data/settings/SettingValue.h"
#include "data/settings/SettingsSection.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QtQml/qqmlregistration.h>

namespace orlamo::settings
{

// The "Hotkeys" group: the binding of the emergency stop, stored as portable text.
class HotkeySettings : public SettingsSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("HotkeySettings objects must only be bound to in QML, not created")

    Q_PROPERTY(QKeySequence emergencyStop READ emergencyStop WRITE setEmergencyStop NOTIFY emergencyStopChanged)
    Q_PROPERTY(QKeyCombination DefaultEmergencyStopBinding READ defaultEmergencyStopBinding CONSTANT)

public:
    inline static const QString SectionName = StringUtil::safeStaticString("Hotkeys");
    // Ctrl+Alt+E; on macOS Qt maps ControlModifier to the Command key.
    static constexpr QKeyCombination DefaultEmergencyStopBinding{Qt::ControlModifier | Qt::AltModifier, Qt::Key_E};

    explicit HotkeySettings(QObject* parent = nullptr);

    const QString& sectionName() const override;
    void readSettings(const QSettings& store) override;
    void writeSettings(QSettings& store) const override;
    QString prettyPrintSettings(const QString& prefix) const override;

    QKeySequence emergencyStop() const;
    // Gives the CONSTANT property a function to read; the value cannot change, so it needs no
    // signal.
    static QKeyCombination defaultEmergencyStopBinding();

public Q_SLOTS:
    void setEmergencyStop(QKeySequence newKeySequence);

Q_SIGNALS:
    void emergencyStopChanged(QKeySequence newKeySequence);

private:
    // Built from the constant above, so the default that QML sees and the one used for reading the
    // store cannot drift apart.
    SettingValue<QKeySequence> m_emergencyStop{QKeySequence(DefaultEmergencyStopBinding)};
};

} // namespace orlamo::settings
