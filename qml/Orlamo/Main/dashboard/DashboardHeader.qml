import QtQuick
import QtQuick.Layouts
import Orlamo.Icons
import Orlamo.Style

// Names the row of player columns and adds players.
ToolBar {
    RowLayout {
        anchors.fill: parent

        Label {
            text: qsTr("Players")
            font.bold: true
            font.pointSize: 16
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        IconToolButton {
            id: newPlayerButton
            objectName: "newPlayerButton"
            icon.source: FontAwesomeIcons.Plus
            text: qsTr("Add Player")
            onClicked: OrlamoState.players.addPlayer()
        }
    }
}
