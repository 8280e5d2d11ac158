import QtQuick
import QtQuick.Window

// Stand-in until the real overlay window lands; it shows nothing.
Window {
    required property PlayerState playerState
    title: qsTr("Orlamo - %1").arg(playerState.name)
    visible: false
}
