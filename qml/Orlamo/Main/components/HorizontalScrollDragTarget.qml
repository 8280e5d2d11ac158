import QtQuick
import QtQuick.Templates as T
import Orlamo.Style

// Scrolls a scroll view sideways while a drag hovers over this edge; drops on it are refused.
DropArea {
    id: control

    required property T.ScrollView viewToScroll
    // True scrolls towards the end, false towards the start.
    property bool rightSide: false

    anchors.top: parent.top
    anchors.bottom: parent.bottom

    onEntered: scrollRepeatTimer.start()
    onExited: scrollRepeatTimer.stop()
    onDropped: drop => {
        scrollRepeatTimer.stop();
        drop.accepted = false;
    }

    Timer {
        id: scrollRepeatTimer
        interval: 200
        repeat: true
        running: false
        onTriggered: {
            const bar = control.viewToScroll.T.ScrollBar.horizontal;
            if (control.rightSide) {
                bar.increase();
            } else {
                bar.decrease();
            }
        }
    }
}
