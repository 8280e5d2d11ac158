import QtQuick
import Orlamo.Style

// Stand-in until the real column lands: the player's number and name.
Page {
    required property PlayerState playerState
    signal readyForWindow()

    Label {
        anchors.centerIn: parent
        text: "%1 %2".arg(playerState.index).arg(playerState.displayName)
    }

    Component.onCompleted: readyForWindow()
}
