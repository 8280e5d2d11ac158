#pragma once

#include "ui/hotkey/QHotkeyBackend.h"

#include <QKeySequence>
#include <QObject>

#include <functional>
#include <memory>

// A system-wide hotkey: one key combination registered with the desktop, reported by activated()
// through the event loop wherever the keyboard focus is.
class QHotkey : public QObject
{
    Q_OBJECT

public:
    using BackendFactory = std::function<std::unique_ptr<QHotkeyBackend>()>;

    explicit QHotkey(QObject* parent = nullptr);
    ~QHotkey() override;

    // Only the first combination of the sequence counts; an empty sequence only releases the
    // registration. False when the combination cannot be mapped to the desktop's keys (it is then
    // dropped) or the desktop refused it (it is then kept, unregistered).
    bool setShortcut(const QKeySequence& sequence, bool autoRegister);
    QKeySequence shortcut() const;
    bool isRegistered() const;

    // Chooses the backend of hotkeys created from now on; an empty factory restores the
    // platform's own. Meant for tests.
    static void setBackendFactory(BackendFactory factory);

public Q_SLOTS:
    void resetShortcut();

Q_SIGNALS:
    void activated();

private:
    void unregister();

    inline static BackendFactory backendFactory;

    std::unique_ptr<QHotkeyBackend> m_backend;
    QKeySequence m_shortcut;
    bool m_registered = false;
};
