import QtQuick
import Orlamo.Style

// Stand-in until the real header lands.
ToolBar {
    Label {
        anchors.centerIn: parent
        text: qsTr("Players")
    }
}
