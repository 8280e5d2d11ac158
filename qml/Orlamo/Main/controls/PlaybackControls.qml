import QtQuick
import QtQuick.Layouts
import Orlamo.Style
import Orlamo.Icons

// The playback strip above a player's playlist: times and name of the playing entry, transport and audio.
Pane {
    id: root

    required property PlayerState playerState

    ColumnLayout {
        anchors.fill: parent

        RowLayout {
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            Layout.fillWidth: true

            Label {
                id: timeElapsedLabel
                text: root.playerState.nowPlaying.timeElapsed
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pointSize: 10
                Layout.minimumWidth: 60
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            }

            Label {
                id: playingNameLabel
                text: root.playerState.playlist.playingEntry ? root.playerState.playlist.playingEntry.displayName : ""
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideMiddle
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            }

            Label {
                id: timeRemainingLabel
                text: root.playerState.nowPlaying.timeRemaining
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pointSize: 10
                Layout.minimumWidth: 60
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            Layout.fillWidth: true

            // Preferred widths in the ratio 3 to 1 share the row's width that way (no stretch factors in Qt 6.4).
            PlayerControls {
                id: playerControls
                playerState: root.playerState
                Layout.fillWidth: true
                Layout.preferredWidth: 3
            }

            ToolSeparator {}

            AudioControls {
                id: audioControls
                playerState: root.playerState
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.maximumWidth: 200
            }
        }
    }
}
