import QtQuick
import QtQuick.Layouts
import Orlamo.Style
import Orlamo.Icons

// A player's own mute and volume; the player window combines them with the global ones.
RowLayout {
    id: root

    required property PlayerState playerState

    IconToolButton {
        id: muteButton
        icon.source: root.playerState.muted ? FontAwesomeIcons.VolumeXmark : FontAwesomeIcons.VolumeHigh
        text: root.playerState.muted ? qsTr("Unmute") : qsTr("Mute")
        onClicked: root.playerState.muted = !root.playerState.muted
    }

    PercentSlider {
        id: volumeSlider
        value: root.playerState.volume
        text: qsTr("Volume: %1%")
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        onMoved: root.playerState.volume = volumeSlider.value
    }

    PercentLabel {
        id: volumePercent
        value: root.playerState.volume
        Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter
    }
}
