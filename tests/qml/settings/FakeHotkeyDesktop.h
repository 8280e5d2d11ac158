#pragma once

#include "ui/hotkey/QHotkeyBackend.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>

// A desktop for the QML tests, reached from QML as the singleton FakeHotkeyDesktop: it refuses
// the combinations named in `refused` (portable text) and registers every other one.
class FakeHotkeyDesktop : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList refused MEMBER m_refused NOTIFY refusedChanged)
    Q_PROPERTY(QString registered READ registered NOTIFY registeredChanged)

public:
    explicit FakeHotkeyDesktop(QObject* parent = nullptr);
    ~FakeHotkeyDesktop() override;

    // The combination that the latest hotkey holds registered, empty when none.
    QString registered() const;

    // The user presses the registered combination, if any.
    Q_INVOKABLE void press();

Q_SIGNALS:
    void refusedChanged();
    void registeredChanged();

private:
    class Backend;

    QStringList m_refused;
    QPointer<Backend> m_latest;
};
