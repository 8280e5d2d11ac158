import QtQuick
import Orlamo.Style

// One player's column in the dashboard: header, playback strip, playlist and window controls.
Page {
    id: root

    required property PlayerState playerState

    // Tells the dashboard that the column stands, so it can give the player its window.
    signal readyForWindow

    background: Rectangle {
        implicitWidth: 600
        color: "transparent"

        // Fills the 1-px gap the dashboard leaves between columns.
        Rectangle {
            width: 1
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.right
            color: root.palette.mid
        }
    }

    header: PlayerControlPanelHeader {
        id: header
        playerState: root.playerState
    }

    Page {
        anchors.fill: parent

        header: PlaybackControls {
            id: playbackControls
            playerState: root.playerState
        }

        Playlist {
            id: playlist
            anchors.fill: parent
            playerState: root.playerState
        }
    }

    footer: WindowControls {
        id: windowControls
        windowState: root.playerState.window
    }

    Component.onCompleted: root.readyForWindow()
}
