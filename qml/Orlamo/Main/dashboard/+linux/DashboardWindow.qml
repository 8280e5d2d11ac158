import QtQuick

// Without a global-menu service a native menu bar shows nothing here, so the menu bar is drawn
// inside the window, above the header, as on Windows.
DashboardWindowImpl {
    id: root

    menuBar: DashboardMenuBar {
        id: menuBar
        settingsWindow: root.settingsWindow
        arrangerWindow: root.arrangerWindow
    }
}
