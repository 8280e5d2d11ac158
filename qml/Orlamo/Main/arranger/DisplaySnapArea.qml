import QtQuick
import Orlamo.Style

// One snap tile of a display box: a drop on its small target gives the window the whole tile.
Pane {
    id: control

    required property var display
    required property int row
    required property var logic
    required property int displayFrameWidth
    required property int displayFrameHeight
    // Both in fractions of the whole display; the target lies inside the tile.
    required property rect normalizedGeometry
    required property rect targetGeometry

    x: normalizedGeometry.x * displayFrameWidth
    y: normalizedGeometry.y * displayFrameHeight
    implicitWidth: normalizedGeometry.width * displayFrameWidth
    implicitHeight: normalizedGeometry.height * displayFrameHeight
    padding: 0

    background: Rectangle {
        color: control.palette.dark
        opacity: windowDropArea.containsDrag ? 1 : 0
    }

    Rectangle {
        id: targetIndicator
        objectName: "targetIndicator"
        x: control.targetGeometry.x * control.displayFrameWidth - control.x
        y: control.targetGeometry.y * control.displayFrameHeight - control.y
        width: control.targetGeometry.width * control.displayFrameWidth
        height: control.targetGeometry.height * control.displayFrameHeight
        color: Qt.darker(control.palette.dark, 1.75)
        border.width: 1
        border.color: control.palette.dark
        opacity: 0.3
    }

    DropArea {
        id: windowDropArea
        objectName: "windowDropArea"
        x: targetIndicator.x
        y: targetIndicator.y
        width: targetIndicator.width
        height: targetIndicator.height
        keys: ["application/orlamo-player-id"]
        onDropped: drop => control.logic.onWindowDropped(drop, control.display, control.row,
                                                          control.displayFrameWidth, control.displayFrameHeight,
                                                          control.normalizedGeometry)
    }
}
