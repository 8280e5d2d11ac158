import QtQuick
import Orlamo.Style

// Relative to the plain file this variant stands in for: the engine resolves it from there.
import "DashboardMenuBarLogic.js" as Logic

// The in-window menu bar, served here because a native menu bar shows nothing without a
// global-menu service. Saving is off while a bundle is open: the session file then lies in the
// bundle's temporary folder.
MenuBar {
    id: root

    required property SettingsWindow settingsWindow
    required property ArrangerWindow arrangerWindow
    readonly property var logic: new Logic.DashboardMenuBarLogic(OrlamoState, sessionDialogs)

    SessionDialogs {
        id: sessionDialogs
    }

    Menu {
        id: fileMenu
        title: qsTr("&File")

        Action {
            id: newSessionMenuItem
            text: qsTr("&New Session")
            shortcut: StandardKey.New
            onTriggered: OrlamoState.newSession()
        }
        Action {
            id: openSessionMenuItem
            text: qsTr("&Open Session...")
            shortcut: StandardKey.Open
            onTriggered: sessionDialogs.open.open()
        }
        Action {
            id: saveSessionMenuItem
            text: qsTr("&Save Session")
            shortcut: StandardKey.Save
            enabled: !BundleManager.bundle
            onTriggered: root.logic.onSaveSessionTriggered()
        }
        Action {
            id: saveSessionAsMenuItem
            text: qsTr("Save Session As...")
            shortcut: StandardKey.SaveAs
            enabled: !BundleManager.bundle
            onTriggered: sessionDialogs.save.open()
        }
        Action {
            id: exportSessionBundleAsMenuItem
            text: qsTr("Export Session Bundle As...")
            onTriggered: sessionDialogs.exportBundle.open()
        }
        MenuSeparator {}
        Action {
            id: settingsMenuItem
            text: qsTr("Settings...")
            onTriggered: root.settingsWindow.open()
        }
    }

    Menu {
        id: viewMenu
        title: qsTr("View")

        Action {
            id: arrangeWindowsMenuItem
            text: qsTr("Arrange Player Windows...")
            onTriggered: root.arrangerWindow.open()
        }
    }
}
