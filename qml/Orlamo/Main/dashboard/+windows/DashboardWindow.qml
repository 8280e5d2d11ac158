import QtQuick

// The menu bar is drawn inside the window, above the header.
DashboardWindowImpl {
    id: root

    menuBar: DashboardMenuBar {
        id: menuBar
        settingsWindow: root.settingsWindow
        arrangerWindow: root.arrangerWindow
    }
}
