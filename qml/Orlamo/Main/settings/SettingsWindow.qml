import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Orlamo.Style

import "SettingsWindowLogic.js" as Logic

// The modal settings dialog: its pages edit the live settings, OK keeps them and Cancel reads
// the store back.
Dialog {
    id: root

    readonly property var logic: new Logic.SettingsWindowLogic(logger)
    property bool contentWanted: false

    anchors.centerIn: parent
    implicitWidth: 600
    implicitHeight: 400
    title: qsTr("Orlamo Settings")
    standardButtons: Dialog.Ok | Dialog.Cancel
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 0

    T.Overlay.modal: Rectangle {
        color: root.palette.mid
        opacity: 0.75
    }

    onAboutToShow: contentWanted = true
    onAccepted: logic.onAccepted()
    onRejected: logic.onRejected()
    Component.onCompleted: logic.onSettingsWindowLoadingComplete()

    Logger {
        id: logger
        category: LogCategories.settings
    }

    // The pages are built when the dialog first opens, so that the start does not wait for them.
    Loader {
        anchors.fill: parent
        active: root.contentWanted

        sourceComponent: Page {
            spacing: 0

            header: TabBar {
                id: settingsTabs
                objectName: "settingsTabs"
                position: TabBar.Header
                font.pointSize: 14

                TabButton {
                    id: generalTab
                    objectName: "generalTab"
                    text: qsTr("General")
                    width: implicitWidth
                }
                TabButton {
                    id: hotkeysTab
                    objectName: "hotkeysTab"
                    text: qsTr("Hotkeys")
                    width: implicitWidth
                }
            }

            StackLayout {
                id: settingsStack
                anchors.fill: parent
                currentIndex: settingsTabs.currentIndex

                GeneralSettingsPage {
                    id: generalSettingsPage
                    objectName: "generalSettingsPage"
                    settings: ProgramSettings.general
                    logic: root.logic
                    Layout.preferredWidth: settingsStack.width
                    Layout.preferredHeight: settingsStack.height
                }
                HotkeySettingsPage {
                    id: hotkeySettingsPage
                    objectName: "hotkeySettingsPage"
                    settings: ProgramSettings.hotkeys
                    logic: root.logic
                    Layout.preferredWidth: settingsStack.width
                    Layout.preferredHeight: settingsStack.height
                }
            }
        }
    }
}
