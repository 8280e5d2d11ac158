#pragma once

#include "ui/hotkey/QHotkey.h"
#include "ui/hotkey/QHotkeyBackend.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

// A desktop for tests: answers registrations as told and presses on request.
class FakeHotkeyBackend : public QHotkeyBackend
{
    Q_OBJECT

public:
    Result answer = Result::Registered;
    QList<QKeyCombination> requests;
    int releases = 0;
    std::optional<QKeyCombination> registered;

    Result registerKey(QKeyCombination combination) override
    {
        requests.append(combination);
        if (answer == Result::Registered) {
            registered = combination;
        }
        return answer;
    }

    void unregisterKey() override
    {
        ++releases;
        registered.reset();
        Q_EMIT released();
    }

    // The user presses the registered combination, if any.
    void press()
    {
        if (registered) {
            Q_EMIT pressed();
        }
    }

Q_SIGNALS:
    void released();
};

// Makes every QHotkey created while it lives use a fake backend, and keeps the latest one.
class FakeHotkeyDesktop
{
public:
    FakeHotkeyDesktop()
    {
        QHotkey::setBackendFactory([this] {
            auto backend = std::make_unique<FakeHotkeyBackend>();
            latest = backend.get();
            return backend;
        });
    }

    ~FakeHotkeyDesktop()
    {
        QHotkey::setBackendFactory({});
    }

    FakeHotkeyDesktop(const FakeHotkeyDesktop&) = delete;
    FakeHotkeyDesktop& operator=(const FakeHotkeyDesktop&) = delete;

    QPointer<FakeHotkeyBackend> latest;
};
