import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import Orlamo.Style

import "AdjustmentOverlayLogic.js" as Logic

// Shown over a player window in adjustment mode: move it by the header, resize it from its edges,
// and leave the mode with "Done".
Pane {
    id: root

    required property PlayerState playerState
    readonly property var logic: new Logic.AdjustmentOverlayLogic(logger, root.playerState, screenInfo, root,
                                                                  resizeEdgeDetectArea, headerMouseArea, Window.window)

    anchors.fill: parent
    padding: 0
    z: 1000
    visible: root.playerState.window.repositionMode

    background: Rectangle {
        color: root.palette.mid
        opacity: 0.75
    }

    Logger {
        id: logger
        category: LogCategories.player
    }

    DetailedScreenInfo {
        id: screenInfo
    }

    Page {
        anchors.fill: parent
        padding: 0
        background: Rectangle {
            color: "transparent"
        }

        header: ToolBar {
            id: headerBar
            width: parent.width
            height: headerTitle.height

            Label {
                id: headerTitle
                anchors.centerIn: parent
                text: root.playerState.displayName
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                padding: 10
            }

            MouseArea {
                id: headerMouseArea
                anchors.fill: parent
                hoverEnabled: false
                cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                onPressed: mouse => root.logic.onToolbarPressed(mouse)
                onPositionChanged: mouse => root.logic.onToolbarPositionChanged(mouse)
                onDoubleClicked: root.logic.onToolbarDoubleClicked()
            }
        }

        Pane {
            anchors.centerIn: parent
            padding: 0

            Frame {
                id: centralPanel

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 10

                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Adjusting Player Window")
                        font.bold: true
                        font.pointSize: 24
                    }

                    ToolSeparator {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.fillWidth: true
                        orientation: Qt.Horizontal
                    }

                    Button {
                        id: doneButton
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Done")
                        font.bold: true
                        font.pointSize: 24
                        onClicked: root.playerState.window.repositionMode = false
                    }
                }
            }
        }
    }

    MouseArea {
        id: resizeEdgeDetectArea

        property int edges: 0
        property int edgeOffset: 2

        anchors.fill: parent
        hoverEnabled: true
        z: root.z + 100
        cursorShape: root.logic.getResizeEdgeDetectCursorShape()
        onPositionChanged: mouse => root.logic.checkAndSetEdges(mouse)
        onPressed: mouse => root.logic.onResizeEdgeDetectPressed(mouse)
    }

    Connections {
        target: root.playerState.window
        function onRepositionModeChanged(newMode) {
            root.focus = newMode;
        }
    }
}
