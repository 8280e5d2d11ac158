import QtQuick
import Qt.labs.platform as Labs

import "DashboardMenuBarLogic.js" as Logic

// The platform's native menu bar. Saving is off while a bundle is open: the session file then lies
// in the bundle's temporary folder.
Labs.MenuBar {
    id: root

    required property SettingsWindow settingsWindow
    required property ArrangerWindow arrangerWindow
    readonly property var logic: new Logic.DashboardMenuBarLogic(OrlamoState, sessionDialogs)

    SessionDialogs {
        id: sessionDialogs
    }

    Labs.Menu {
        id: fileMenu
        title: qsTr("File")

        Labs.MenuItem {
            id: newSessionMenuItem
            text: qsTr("New Session")
            shortcut: StandardKey.New
            onTriggered: OrlamoState.newSession()
        }
        Labs.MenuItem {
            id: openSessionMenuItem
            text: qsTr("Open Session...")
            shortcut: StandardKey.Open
            onTriggered: sessionDialogs.open.open()
        }
        Labs.MenuItem {
            id: saveSessionMenuItem
            text: qsTr("Save Session")
            shortcut: StandardKey.Save
            enabled: !BundleManager.bundle
            onTriggered: root.logic.onSaveSessionTriggered()
        }
        Labs.MenuItem {
            id: saveSessionAsMenuItem
            text: qsTr("Save Session As...")
            shortcut: StandardKey.SaveAs
            enabled: !BundleManager.bundle
            onTriggered: sessionDialogs.save.open()
        }
        Labs.MenuItem {
            id: exportSessionBundleAsMenuItem
            text: qsTr("Export Session Bundle As...")
            onTriggered: sessionDialogs.exportBundle.open()
        }
        Labs.MenuItem {
            id: settingsMenuItem
            text: qsTr("Settings...")
            role: Labs.MenuItem.PreferencesRole
            onTriggered: {
                console.log("Settings triggered");
                root.settingsWindow.open();
            }
        }
    }

    Labs.Menu {
        id: viewMenu
        title: qsTr("View")

        Labs.MenuItem {
            id: arrangeWindowsMenuItem
            text: qsTr("Arrange Player Windows...")
            onTriggered: root.arrangerWindow.open()
        }
    }
}
