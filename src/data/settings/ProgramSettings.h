#pragma once

#include "data/settings/DashboardWindowSettings.h"
#include "data/settings/GeneralSettings.h"
#include "data/settings/HotkeySettings.h"
#include "data/settings/SettingsSection.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <span>

namespace orlamo::settings
{

// Owns the per-user settings store and its three sections; the QML reaches them through it.
class ProgramSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(orlamo::settings::GeneralSettings* general READ general CONSTANT)
    Q_PROPERTY(orlamo::settings::DashboardWindowSettings* dashboardWindow READ dashboardWindow CONSTANT)
    Q_PROPERTY(orlamo::settings::HotkeySettings* hotkeys READ hotkeys CONSTANT)

public:
    using SectionArray = std::array<QPointer<SettingsSection>, 3>;

    explicit ProgramSettings(QObject* parent = nullptr);

    GeneralSettings* general() const;
    DashboardWindowSettings* dashboardWindow() const;
    HotkeySettings* hotkeys() const;
    // General, dashboard window, hotkeys: the one order of reading, writing and printing.
    std::span<const QPointer<SettingsSection>, 3> sections() const;

public Q_SLOTS:
    void readSettings();
    void writeSettings();

Q_SIGNALS:
    void settingsLoaded();
    // Emitted by the settings dialog; the dashboard answers it by saving.
    void syncSettings();

private:
    QPointer<QSettings> m_store;
    QPointer<GeneralSettings> m_general;
    QPointer<DashboardWindowSettings> m_dashboardWindow;
    QPointer<HotkeySettings> m_hotkeys;
    SectionArray m_sections;
};

QDebug operator<<(QDebug debug, const ProgramSettings& settings);

} // namespace orlamo::settings
