import QtQuick
import QtMultimedia

import "ImagePlayerLogic.js" as Logic

// Shows a picture in the player window and reports on it as the media player reports on a video:
// Qt Quick's own image types draw it, since the media backend ends a picture as soon as it loads.
Item {
    id: root

    // What ImageMediaProbe.probe tells of the file, with the file itself in "url"; null for none.
    property var media: null
    readonly property url source: media ? media.url : ""
    property int loops: 1
    // How long a still picture shows per pass, in milliseconds.
    property int stillDuration: 5000
    property int fillMode: Image.PreserveAspectFit

    property int playbackState: MediaPlayer.StoppedState
    property int mediaStatus: MediaPlayer.NoMedia
    property int position: 0
    property int duration: 0
    property int error: MediaPlayer.NoError
    property string errorString: ""

    readonly property var logic: new Logic.ImagePlayerLogic(root, stillImage, animatedImage, clock)

    signal errorOccurred(int error, string errorString)

    function play() {
        logic.play();
    }

    function pause() {
        logic.pause();
    }

    function stop() {
        logic.stop();
    }

    function setPosition(position) {
        logic.seekTo(position);
    }

    onMediaChanged: logic.onMediaChanged()

    Image {
        id: stillImage
        anchors.fill: parent
        asynchronous: false
        cache: false
        fillMode: root.fillMode
        visible: root.playbackState !== MediaPlayer.StoppedState
        onStatusChanged: root.logic.onImageStatusChanged(status)
    }

    AnimatedImage {
        id: animatedImage
        anchors.fill: parent
        asynchronous: false
        playing: false
        fillMode: root.fillMode
        visible: root.playbackState !== MediaPlayer.StoppedState
        onStatusChanged: root.logic.onImageStatusChanged(status)
        onCurrentFrameChanged: root.logic.onFrameChanged()
        onPlayingChanged: root.logic.onAnimationPlayingChanged()
    }

    Timer {
        id: clock
        interval: 50
        repeat: true
        onTriggered: root.logic.onClockTick()
    }
}
