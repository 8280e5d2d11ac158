/*
 * Binds one global hotkey to the emergency stop. A press reaches triggerEmergencyStopSequence(),
 * whose signal connectToState() links to the state's initiateEmergencyStop(). Setting a different
 * sequence ends in either the changed or the error signal. The static key helpers do not touch the
 * hotkey; they turn Qt key and modifier values into sequences and display text.
 */
#include "ui/HotkeyManager.h"

#include "core/Orlamo.h"
#include "data/state/OrlamoState.h"
#include "ui/hotkey/QHotkey.h"

#include <QLoggingCategory>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_ui_HotkeyManager, "orlamo.ui.HotkeyManager")
}

namespace orlamo::ui
{

HotkeyManager::HotkeyManager(QObject* parent)
    : QObject(parent)
    , m_hotkey(new QHotkey(this))
{
    connect(m_hotkey.data(), &QHotkey::activated, this, &HotkeyManager::triggerEmergencyStopSequence);
    // The registration must not outlive the program.
    if (Orlamo* app = Orlamo::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, m_hotkey.data(), &QHotkey::resetShortcut);
    }
}

QKeySequence HotkeyManager::emergencyStopSequence() const
{
    return m_hotkey ? m_hotkey->shortcut() : QKeySequence();
}

void HotkeyManager::connectToState(const state::OrlamoState* state) const
{
    connect(this, &HotkeyManager::emergencyStopSequenceTriggered, state, &state::OrlamoState::initiateEmergencyStop);
}

// A modifier on its own is no complete hotkey; zero and negative codes are refused as well.
bool HotkeyManager::isKeyValid(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_unknown:
        return false;
    default:
        return key > 0;
    }
}

QKeySequence HotkeyManager::keyToSequence(int modifiers, int key)
{
    // Qt keeps the modifiers in bits above the key code, so Ctrl (0x04000000) and S (0x53) combine
    // to 0x04000053.
    return QKeySequence(modifiers | key);
}

QString HotkeyManager::keyToString(int modifiers, int key)
{
    if (isKeyValid(key)) {
        return keyToSequence(modifiers, key).toString(QKeySequence::NativeText);
    }
    // Stands in for the key that is still to come.
    QString text = keyToSequence(modifiers, Qt::Key_Underscore).toString(QKeySequence::NativeText);
    // With no modifiers only the placeholder is left. With Ctrl held, "Ctrl+_" goes on to become
    // "Ctrl+...".
    if (text == QLatin1String("_")) {
        return tr("[None]");
    }
    return text.replace(QLatin1Char('_'), QLatin1String("..."));
}

void HotkeyManager::setEmergencyStopSequence(QKeySequence keySequence)
{
    // Setting the sequence already held emits neither signal.
    if (!m_hotkey || keySequence == m_hotkey->shortcut()) {
        return;
    }
    const QString text = keySequence.toString(QKeySequence::PortableText);
    if (m_hotkey->setShortcut(keySequence, true)) {
        qCDebug(_logger_orlamo_ui_HotkeyManager) << "Set emergency stop hotkey to:" << text;
        Q_EMIT emergencyStopSequenceChanged(keySequence);
    } else {
        qCWarning(_logger_orlamo_ui_HotkeyManager) << "Unable to set emergency stop hotkey to:" << text;
        Q_EMIT emergencyStopSequenceChangeError(keySequence);
    }
}

void HotkeyManager::triggerEmergencyStopSequence()
{
    Q_EMIT emergencyStopSequenceTriggered();
}

} // namespace orlamo::ui
