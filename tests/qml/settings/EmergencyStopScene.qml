import QtQuick
import QtQuick.Window
import Orlamo.Main

// Players whose media "play" without media: each stand-in performs the state's play, pause and
// stop requests the way a player window does, and writes the result back. The emergency-stop
// hotkey is wired and put in force as the dashboard does at start.
Window {
    id: root

    width: 400
    height: 300
    title: "Emergency stop scene"

    Component.onCompleted: {
        HotkeyManager.connectToState(OrlamoState);
        HotkeyManager.emergencyStopSequence = ProgramSettings.hotkeys.emergencyStop;
    }

    Repeater {
        model: OrlamoState.players

        delegate: Item {
            required property PlayerState display

            Connections {
                target: display.nowPlaying

                function onPlayingChanging(playing) {
                    display.nowPlaying.playing = playing;
                }

                function onPausedChanging(paused) {
                    display.nowPlaying.paused = paused;
                }
            }
        }
    }
}
