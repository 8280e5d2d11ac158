#pragma once

#include <QKeyCombination>
#include <QObject>

// One desktop's way of registering a single system-wide key combination for QHotkey.
class QHotkeyBackend : public QObject
{
    Q_OBJECT

public:
    enum class Result
    {
        Registered,
        // The combination has no counterpart among the desktop's keys.
        Unmappable,
        // The desktop would not register it (taken by another program, or no global hotkeys).
        Refused,
    };

    using QObject::QObject;

    // Registers the combination; the caller has released any earlier one first.
    virtual Result registerKey(QKeyCombination combination) = 0;
    virtual void unregisterKey() = 0;

Q_SIGNALS:
    // Once per press of the registered combination (not for auto-repeat), in the GUI thread.
    void pressed();
};
