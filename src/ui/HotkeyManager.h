#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QHotkey;

namespace orlamo::state
{
class OrlamoState;
}

namespace orlamo::ui
{

// Owns the system-wide emergency-stop binding and turns its presses into
// emergencyStopSequenceTriggered(); also helps the QML hotkey picker.
class HotkeyManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("HotkeyManager class is only for use as a singleton.")
    Q_MOC_INCLUDE("data/state/OrlamoState.h")

    Q_PROPERTY(QKeySequence emergencyStopSequence READ emergencyStopSequence WRITE setEmergencyStopSequence NOTIFY
                   emergencyStopSequenceChanged)

public:
    explicit HotkeyManager(QObject* parent = nullptr);

    // What the hotkey holds: also a sequence that the desktop refused, empty when none.
    QKeySequence emergencyStopSequence() const;

    // Every call adds one more connection: each press then stops the players once per call.
    Q_INVOKABLE void connectToState(const orlamo::state::OrlamoState* state) const;

    Q_INVOKABLE static bool isKeyValid(int key);
    Q_INVOKABLE static QKeySequence keyToSequence(int modifiers, int key);
    Q_INVOKABLE static QString keyToString(int modifiers, int key);

public Q_SLOTS:
    void setEmergencyStopSequence(QKeySequence keySequence);
    void triggerEmergencyStopSequence();

Q_SIGNALS:
    void emergencyStopSequenceChanged(QKeySequence esSequence);
    void emergencyStopSequenceChangeError(QKeySequence badSequence);
    void emergencyStopSequenceTriggered();

private:
    QPointer<QHotkey> m_hotkey;
};

} // namespace orlamo::ui
