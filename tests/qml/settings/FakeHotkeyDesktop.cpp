/*
 * Stands in for the system-wide hotkey by giving QHotkey a factory that makes fake backends. The
 * desktop remembers the latest backend made, and both reading the registered combination and
 * pressing it go to that one alone. Backends report changes through the desktop's signal, so the
 * desktop must outlive them.
 */
#include "FakeHotkeyDesktop.h"

#include "ui/hotkey/QHotkey.h"

#include <memory>
#include <optional>

class FakeHotkeyDesktop::Backend : public QHotkeyBackend
{
public:
    explicit Backend(FakeHotkeyDesktop* desktop)
        : m_desktop(desktop)
    {
    }

    Result registerKey(QKeyCombination combination) override
    {
        const QString text = QKeySequence(combination).toString(QKeySequence::PortableText);
        // Compared as portable text, such as "Ctrl+Alt+E", so the names in the list do not depend
        // on language or platform.
        if (m_desktop->m_refused.contains(text)) {
            return Result::Refused;
        }
        registered = combination;
        Q_EMIT m_desktop->registeredChanged();
        return Result::Registered;
    }

    void unregisterKey() override
    {
        registered.reset();
        Q_EMIT m_desktop->registeredChanged();
    }

    void press()
    {
        if (registered) {
            Q_EMIT pressed();
        }
    }

    std::optional<QKeyCombination> registered;

private:
    FakeHotkeyDesktop* m_desktop;
};

FakeHotkeyDesktop::FakeHotkeyDesktop(QObject* parent)
    : QObject(parent)
{
    QHotkey::setBackendFactory([this] {
        auto backend = std::make_unique<Backend>(this);
        // A guarded pointer: it turns null once the backend is deleted.
        m_latest = backend.get();
        return backend;
    });
}

FakeHotkeyDesktop::~FakeHotkeyDesktop()
{
    // The factory captures this object and must not stay installed after it.
    QHotkey::setBackendFactory({});
}

QString FakeHotkeyDesktop::registered() const
{
    if (!m_latest || !m_latest->registered) {
        return {};
    }
    return QKeySequence(*m_latest->registered).toString(QKeySequence::PortableText);
}

void FakeHotkeyDesktop::press()
{
    if (m_latest) {
        m_latest->press();
    }
}
