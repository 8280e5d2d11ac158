import QtQuick

// Where the platform has a native menu bar, the menu bar attaches itself to this window.
DashboardWindowImpl {
    id: root

    DashboardMenuBar {
        id: menuBar
        settingsWindow: root.settingsWindow
        arrangerWindow: root.arrangerWindow
    }
}
