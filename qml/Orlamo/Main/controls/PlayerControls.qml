import QtQuick
import QtQuick.Layouts
import Orlamo.Style
import Orlamo.Icons

// Transport of one player. Play, pause, stop and seek are only asked of the now-playing state;
// the player window carries them out and reports back.
RowLayout {
    id: root

    required property PlayerState playerState

    IconToolButton {
        id: backButton
        icon.source: FontAwesomeIcons.BackwardStep
        text: qsTr("Previous Track")
        enabled: root.playerState.playlist.history.hasPreviousEntries
        onClicked: root.playerState.previousTrack()
    }

    IconToolButton {
        id: playButton
        readonly property bool showsPause: root.playerState.nowPlaying.playing && !root.playerState.nowPlaying.paused
        icon.source: showsPause ? FontAwesomeIcons.Pause : FontAwesomeIcons.Play
        text: showsPause ? qsTr("Pause") : qsTr("Play")
        onClicked: {
            const nowPlaying = root.playerState.nowPlaying;
            if (nowPlaying.playing) {
                nowPlaying.trySetPaused(!nowPlaying.paused);
            } else {
                nowPlaying.trySetPlaying(true);
                // Clears a pause flag that may have outlived the stop; does nothing otherwise.
                nowPlaying.trySetPaused(false);
            }
        }
    }

    IconToolButton {
        id: stopButton
        icon.source: FontAwesomeIcons.Stop
        text: qsTr("Stop")
        onClicked: root.playerState.nowPlaying.trySetPlaying(false)
    }

    IconToolButton {
        id: forwardButton
        icon.source: FontAwesomeIcons.ForwardStep
        text: qsTr("Next Track")
        onClicked: root.playerState.nextTrack()
    }

    Slider {
        id: progressSlider
        enabled: root.playerState.nowPlaying.playing
        to: root.playerState.nowPlaying.duration
        value: root.playerState.nowPlaying.position
        stepSize: 1.0
        live: true
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        // Only the user's moves seek; the handle keeps following the reported position.
        onMoved: root.playerState.nowPlaying.seek(progressSlider.value)
    }

    IconToolButton {
        id: shuffleButton
        icon.source: FontAwesomeIcons.Shuffle
        text: qsTr("Shuffle")
        checkable: true
        checked: root.playerState.playlist.options.shuffle
        onClicked: root.playerState.playlist.options.shuffle = !root.playerState.playlist.options.shuffle
    }

    IconToolButton {
        id: loopAllButton
        icon.source: FontAwesomeIcons.Repeat
        text: qsTr("Loop All")
        checkable: true
        checked: root.playerState.playlist.options.loopAll
        onClicked: root.playerState.playlist.options.loopAll = !root.playerState.playlist.options.loopAll
    }

    IconToolButton {
        id: autoPlayButton
        icon.source: FontAwesomeIcons.ArrowsSpin
        text: qsTr("Auto Play")
        checkable: true
        checked: root.playerState.playlist.options.autoPlay
        onClicked: root.playerState.playlist.options.autoPlay = !root.playerState.playlist.options.autoPlay
    }
}
