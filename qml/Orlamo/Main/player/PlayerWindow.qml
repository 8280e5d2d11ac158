import QtQuick
import QtQuick.Window
import QtMultimedia

import "PlayerWindowLogic.js" as Logic

// One player's overlay window: shows the player's playing entry on the player's display, carries
// out the playback intents of its state and writes back what the media does.
Window {
    id: root

    required property PlayerState playerState
    property var logic: new Logic.PlayerWindowLogic(logger, screenInfo, playerState, root, mediaPlayer, imagePlayer)
    // The playing entry's file and what kind of picture it is, read once per change of entry.
    readonly property var playingMedia: logic.probePlayingEntry()
    // How long a still picture shows per pass, in milliseconds: long enough to take in, short
    // enough for a slide show.
    property int stillImageDuration: 5000

    flags: logic.getWindowFlags()
    opacity: logic.getWindowOpacity()
    color: logic.getWindowColor()
    title: qsTr("Orlamo - %1").arg(playerState.name)
    visible: true

    Component.onCompleted: logic.onPlayerWindowLoadingComplete()
    Component.onDestruction: logic.onPlayerWindowDestruction()
    onClosing: logic.releaseMedia()
    onPlayingMediaChanged: logic.onActiveMediaChanged()

    Logger {
        id: logger
        category: LogCategories.player
    }

    DetailedScreenInfo {
        id: screenInfo
    }

    AdjustmentOverlay {
        id: adjustmentOverlay
        playerState: root.playerState
    }

    WindowIdentOverlay {
        id: identOverlay
        playerState: root.playerState
    }

    PlayerVideoSurface {
        id: videoOutput
        anchors.fill: parent
        z: 1
        enabled: false
        fillMode: root.playerState.window.aspectRatioMode
    }

    ImagePlayer {
        id: imagePlayer
        anchors.fill: parent
        z: 1
        enabled: false
        media: root.playingMedia.image ? root.playingMedia : null
        stillDuration: root.stillImageDuration
        loops: root.logic.getPlayingEntryLoops()
        fillMode: {
            switch (root.playerState.window.aspectRatioMode) {
            case Qt.IgnoreAspectRatio:
                return Image.Stretch;
            case Qt.KeepAspectRatioByExpanding:
                return Image.PreserveAspectCrop;
            default:
                return Image.PreserveAspectFit;
            }
        }
        onPlaybackStateChanged: root.logic.onMediaPlaybackStateChanged(imagePlayer, imagePlayer.playbackState)
        onMediaStatusChanged: root.logic.onMediaStatusChanged(imagePlayer, imagePlayer.mediaStatus)
        onPositionChanged: root.logic.onMediaPositionChanged(imagePlayer, imagePlayer.position)
        onDurationChanged: root.logic.onMediaDurationChanged(imagePlayer, imagePlayer.duration)
        onErrorOccurred: (error, errorString) => root.logic.onMediaErrorOccurred(imagePlayer, error, errorString)
    }

    MediaPlayer {
        id: mediaPlayer
        videoOutput: videoOutput.videoSink
        audioOutput: AudioOutput {
            id: audio
            muted: root.playerState.muted || OrlamoState.globallyMuted
            volume: root.playerState.volume * OrlamoState.globalVolume
        }
        source: root.playingMedia.image ? "" : root.playingMedia.url
        loops: root.logic.getPlayingEntryLoops()
        onPlaybackStateChanged: root.logic.onMediaPlaybackStateChanged(mediaPlayer, mediaPlayer.playbackState)
        onMediaStatusChanged: root.logic.onMediaStatusChanged(mediaPlayer, mediaPlayer.mediaStatus)
        onPositionChanged: root.logic.onMediaPositionChanged(mediaPlayer, mediaPlayer.position)
        onDurationChanged: root.logic.onMediaDurationChanged(mediaPlayer, mediaPlayer.duration)
        onErrorOccurred: (error, errorString) => root.logic.onMediaErrorOccurred(mediaPlayer, error, errorString)
    }

    Connections {
        target: root.playerState.nowPlaying
        function onPlayingChanging(newVal) {
            root.logic.onPlayingChanging(newVal);
        }
        function onPausedChanging(newVal) {
            root.logic.onPausedChanging(newVal);
        }
        function onUserSeeked(newPosition) {
            root.logic.onSeek(newPosition);
        }
    }

    Connections {
        target: root.playerState.window
        function onArrangeWindowRequested(mode) {
            root.logic.onArrangeWindow(mode);
        }
        function onRepositionModeChanged(mode) {
            if (!mode) {
                root.logic.onExitRepositionMode();
            }
        }
        function onXChanged(newX) {
            root.logic.onStateXChanged(newX);
        }
        function onYChanged(newY) {
            root.logic.onStateYChanged(newY);
        }
        function onHeightChanged(newHeight) {
            root.logic.onStateHeightChanged(newHeight);
        }
        function onWidthChanged(newWidth) {
            root.logic.onStateWidthChanged(newWidth);
        }
        function onDisplayIndexChanged() {
            root.logic.onStateDisplayIndexChanged();
        }
    }

    Connections {
        target: Qt.application
        // Quitting destroys the window with its player, too late to let go of the media safely.
        function onAboutToQuit() {
            root.logic.releaseMedia();
        }
    }
}
