#pragma once

#include "ui/hotkey/QHotkeyBackend.h"

#include <QString>

// For desktops that offer no global hotkeys to programs (offscreen, Wayland): every request is
// refused, so the binding stays in the settings for a desktop that can take it.
class QHotkeyUnsupportedBackend : public QHotkeyBackend
{
    Q_OBJECT

public:
    explicit QHotkeyUnsupportedBackend(QString platformName, QObject* parent = nullptr);

    Result registerKey(QKeyCombination combination) override;
    void unregisterKey() override;

private:
    QString m_platformName;
};
