import QtCore
import QtQuick
import QtQuick.Layouts
import Qt.labs.platform as Platform
import Orlamo.Style

// The cap on player window opacity and the file log. Every control writes the live settings.
Pane {
    id: root

    required property GeneralSettings settings
    required property var logic

    ColumnLayout {
        anchors.fill: parent

        Item { Layout.fillHeight: true }

        GroupBox {
            id: opacityFrame
            objectName: "opacityFrame"
            Layout.fillWidth: true
            contentWidth: root.availableWidth
            label: Label {
                text: qsTr("Max Allowed Opacity")
                font.bold: true
            }

            GridLayout {
                id: opacitySliderGridLayout
                columns: 2
                width: opacityFrame.availableWidth

                PercentSlider {
                    id: opacitySlider
                    objectName: "opacitySlider"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    value: root.settings.maxOpacity
                    onMoved: root.settings.maxOpacity = value
                }
                PercentLabel {
                    id: opacityPercent
                    objectName: "opacityPercent"
                    value: root.settings.maxOpacity
                    Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                }
                Label {
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    textFormat: Text.MarkdownText
                    wrapMode: Text.WordWrap
                    text: qsTr("The opacity of all player windows will be capped at this value.<br /><br />"
                               + "**NOTE:** Setting the max allowed opacity too high could lead to "
                               + "your screen being covered by fully opaque windows. Do so at your own risk!")
                }
            }
        }

        GroupBox {
            id: loggingFrame
            objectName: "loggingFrame"
            Layout.fillWidth: true
            contentWidth: root.availableWidth
            label: Label {
                text: qsTr("Debug Logging")
                font.bold: true
            }

            GridLayout {
                id: loggingGridLayout
                columns: 4
                columnSpacing: 5
                rowSpacing: 10
                width: loggingFrame.availableWidth

                Label {
                    id: loggingEnabledLabel
                    text: qsTr("Enabled")
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Layout.alignment: Qt.AlignVCenter
                }
                Item {
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                }
                Switch {
                    id: loggingEnabledSwitch
                    objectName: "loggingEnabledSwitch"
                    Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                    checked: root.settings.loggingEnabled
                    onClicked: root.settings.loggingEnabled = !root.settings.loggingEnabled
                }

                Label {
                    id: loggingDirectoryLabel
                    text: qsTr("Directory:")
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                }
                Label {
                    id: loggingDirectoryDisplay
                    objectName: "loggingDirectoryDisplay"
                    text: root.settings.loggingDirectoryDisplayPath
                    elide: Text.ElideMiddle
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: 10
                    rightPadding: 10
                    // No directory stored: the run's temporary one is in use.
                    font.italic: !root.settings.loggingDirectorySet
                    color: root.settings.loggingDirectorySet ? palette.text : Qt.darker(palette.text, 1.75)
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    background: Rectangle {
                        color: loggingDirectoryDisplay.palette.mid
                        border.width: 2
                        border.color: loggingDirectoryDisplay.palette.light
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: loggingDirectoryChooserDialog.open()
                    }
                }
                Button {
                    id: loggingDirectoryChooserButton
                    objectName: "loggingDirectoryChooserButton"
                    text: qsTr("Choose...")
                    onClicked: loggingDirectoryChooserDialog.open()
                }
                Button {
                    id: loggingDirectoryClearButton
                    objectName: "loggingDirectoryClearButton"
                    text: qsTr("Clear")
                    enabled: root.settings.loggingDirectorySet
                    onClicked: root.settings.loggingDirectory = ""
                }

                RowLayout {
                    Layout.columnSpan: 4
                    Layout.fillWidth: true

                    Item { Layout.fillWidth: true }
                    Button {
                        id: loggingDirectoryOpenButton
                        objectName: "loggingDirectoryOpenButton"
                        text: qsTr("Show Log File...")
                        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                        onClicked: Qt.openUrlExternally(root.settings.loggingDirectory)
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }
    }

    Platform.FolderDialog {
        id: loggingDirectoryChooserDialog
        objectName: "loggingDirectoryChooserDialog"
        title: qsTr("Choose Logging Directory")
        folder: root.settings.loggingDirectorySet
                ? root.settings.loggingDirectory
                : StandardPaths.standardLocations(StandardPaths.DocumentsLocation)[0]
        onAccepted: root.settings.loggingDirectory = currentFolder
    }
}
