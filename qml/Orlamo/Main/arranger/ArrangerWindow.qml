import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Orlamo.Style

import "ArrangerWindowLogic.js" as Logic

// The modal dialog in which the player windows are placed on the displays. Every change acts on
// the player state at once, so there is nothing to cancel.
Dialog {
    id: arrangerWindow

    readonly property var logic: new Logic.ArrangerWindowLogic(logger)
    property bool dragActive: false
    // The display frames are built when the dialog first opens, so that the start does not wait for them.
    property bool contentWanted: false

    anchors.centerIn: parent
    modal: true
    verticalPadding: 0
    horizontalPadding: 10
    implicitHeight: 450 + (header ? header.height : 0) + (footer ? footer.height : 0)
    implicitWidth: Math.min(arrangerDisplaysScrollView.contentWidth + 20, (parent ? parent.width : 0) - 20)

    Component.onCompleted: logic.onWindowLoadingComplete()
    onAboutToShow: contentWanted = true

    Logger {
        id: logger
        category: LogCategories.arranger
    }

    T.Overlay.modal: Rectangle {
        color: arrangerWindow.palette.mid
        opacity: 0.75
    }

    background: Rectangle {
        color: arrangerWindow.palette.window
        border.width: 1
        border.color: arrangerWindow.palette.midlight
        radius: 5
    }

    // Rounded at the top only: a rounded rectangle with a square one over its lower corners.
    header: Label {
        text: qsTr("Player Window Arrangement")
        font.bold: true
        font.pixelSize: 16
        height: 30
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        background: Item {
            Rectangle {
                anchors.fill: parent
                color: Qt.lighter(arrangerWindow.palette.window, 1.25)
                radius: 5
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: Math.min(parent.height, 5)
                color: Qt.lighter(arrangerWindow.palette.window, 1.25)
            }
        }
    }

    footer: ToolBar {
        id: footerToolbar

        // Rounded at the bottom only.
        background: Item {
            Rectangle {
                anchors.fill: parent
                color: Qt.lighter(arrangerWindow.palette.window, 1.25)
                radius: 5
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: Math.min(parent.height, 5)
                color: Qt.lighter(arrangerWindow.palette.window, 1.25)
            }
        }

        RowLayout {
            anchors.fill: parent

            Switch {
                id: showSnapSwitch
                objectName: "showSnapSwitch"
                text: qsTr("Snap Windows to Tiles")
                Layout.fillHeight: true
                // Follows the setting both ways, also after the user has toggled it.
                Binding on checked {
                    value: ProgramSettings.dashboardWindow.arrangerSnapToTiles
                }
                onCheckedChanged: ProgramSettings.dashboardWindow.arrangerSnapToTiles = checked
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                id: okButton
                objectName: "okButton"
                text: qsTr("OK")
                onClicked: arrangerWindow.accept()
            }
        }
    }

    RowLayout {
        id: contentRowLayout
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: arrangerDisplaysScrollView
            objectName: "arrangerDisplaysScrollView"
            contentHeight: availableHeight
            ScrollBar.vertical.policy: ScrollBar.AlwaysOff
            ScrollBar.horizontal.stepSize: 0.1
            Layout.fillHeight: true
            Layout.maximumWidth: contentRowLayout.width
            Layout.preferredWidth: contentWidth
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter

            RowLayout {
                id: arrangerDisplaysRowLayout
                width: Math.max(implicitWidth, arrangerDisplaysScrollView.availableWidth)
                height: arrangerDisplaysScrollView.availableHeight
                spacing: 10

                Repeater {
                    id: displaysList
                    objectName: "displaysList"
                    model: arrangerWindow.contentWanted ? ScreenList : null

                    DisplayFrame {
                        logic: arrangerWindow.logic
                        showSnapPoints: arrangerWindow.dragActive && showSnapSwitch.checked
                        Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                        onDragChanged: newDragState => arrangerWindow.dragActive = newDragState
                    }
                }
            }
        }
    }

    HorizontalScrollDragTarget {
        id: windowScrollLeftDropArea
        objectName: "windowScrollLeftDropArea"
        viewToScroll: arrangerDisplaysScrollView
        rightSide: false
        x: -arrangerWindow.horizontalPadding
        implicitWidth: arrangerWindow.horizontalPadding
        width: implicitWidth
    }
    HorizontalScrollDragTarget {
        id: windowScrollRightDropArea
        objectName: "windowScrollRightDropArea"
        viewToScroll: arrangerDisplaysScrollView
        rightSide: true
        x: arrangerWindow.width - arrangerWindow.horizontalPadding - width
        implicitWidth: arrangerWindow.horizontalPadding
        width: implicitWidth
    }
}
