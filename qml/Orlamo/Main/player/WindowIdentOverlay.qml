import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import Orlamo.Style

// Shown over a player window while it is identified: the player's name and its number, large
// enough to read from across the room.
Pane {
    id: root

    required property PlayerState playerState

    anchors.fill: parent
    padding: 5
    z: 1000
    visible: root.playerState.window.identifyWindow

    background: Rectangle {
        color: root.palette.mid
        border.color: root.palette.dark
        border.width: 5
        opacity: 0.75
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
        }

        Pane {
            id: contentPane
            anchors.fill: parent

            Label {
                id: numberLabel
                anchors.centerIn: parent
                text: root.playerState.index.toString()
                font.bold: true
                font.pointSize: Math.max((root.Window.height || 0) / 3, 10)
            }
        }
    }
}
