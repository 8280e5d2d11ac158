import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import Orlamo.Style

import "DashboardWindowLogic.js" as Logic

// The main window: header, one column per player in a row that scrolls sideways, footer, and the
// dialogs. It stays hidden until the logic has applied the stored geometry.
ApplicationWindow {
    id: root

    readonly property var logic: new Logic.DashboardWindowLogic(logger, root)
    readonly property alias settingsWindow: settingsWindowRef
    readonly property alias arrangerWindow: arrangerWindowRef

    title: logic.getDashboardWindowTitle()
    minimumWidth: 800
    minimumHeight: 450

    header: DashboardHeader {
        id: header
    }

    footer: DashboardFooter {
        id: footer
        arrangerWindow: arrangerWindowRef
    }

    Logger {
        id: logger
        category: LogCategories.dashboard
    }

    ScrollView {
        id: playerControlPanelScrollView
        objectName: "playerControlPanelScrollView"
        anchors.fill: parent
        contentHeight: availableHeight
        ScrollBar.vertical.policy: ScrollBar.AlwaysOff
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOn

        onContentWidthChanged: root.logic.onRowWidthChanged()

        RowLayout {
            id: playerControlPanelRowLayout
            anchors.fill: parent
            spacing: 1

            Repeater {
                id: playerControlPanelList
            objectName: "playerControlPanelList"
                model: OrlamoState.players

                delegate: PlayerControlPanelFrame {
                    required property PlayerState display

                    playerState: display
                    Layout.fillHeight: true
                    Layout.preferredWidth: 800
                    enabled: !settingsWindowRef.opened && !arrangerWindowRef.opened

                    onReadyForWindow: root.logic.createPlayerWindow(display)
                }
            }
        }
    }

    SettingsWindow {
        id: settingsWindowRef
    }

    ArrangerWindow {
        id: arrangerWindowRef
    }

    BundleLoadingDialog {
        id: bundleLoadingDialog
        objectName: "bundleLoadingDialog"
    }

    BundleExportingDialog {
        id: bundleExportingDialog
        objectName: "bundleExportingDialog"
    }

    Connections {
        target: OrlamoState

        function onSessionLoaded() {
            root.logic.onSessionLoaded(playerControlPanelScrollView);
        }
    }

    Connections {
        target: OrlamoState.players

        function onPlayerAdded() {
            root.logic.onPlayerAdded(playerControlPanelScrollView);
        }
    }

    Connections {
        target: ProgramSettings

        function onSettingsLoaded() {
            root.logic.onSettingsLoaded();
        }

        function onSyncSettings() {
            root.logic.saveSettings();
        }
    }

    Component.onCompleted: logic.onDashboardWindowLoadingComplete()
    onClosing: logic.onDashboardWindowClosing()
}
