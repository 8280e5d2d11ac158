import QtQuick

// The four tiles along the edges of a display box, each as deep as geometryScale, with a target
// centred on the middle of its edge.
Item {
    id: control

    required property var display
    required property int row
    required property var logic
    required property int displayFrameWidth
    required property int displayFrameHeight
    required property real geometryScale
    property real targetWidth: 1 / 16
    property real targetLength: 1 / 4

    anchors.fill: parent

    component EdgeTile: DisplaySnapArea {
        display: control.display
        row: control.row
        logic: control.logic
        displayFrameWidth: control.displayFrameWidth
        displayFrameHeight: control.displayFrameHeight
    }

    EdgeTile {
        id: leftSnap
        normalizedGeometry: Qt.rect(0, 0, control.geometryScale, 1)
        targetGeometry: Qt.rect(0, 1 / 2 - control.targetLength / 2, control.targetWidth, control.targetLength)
    }
    EdgeTile {
        id: topSnap
        normalizedGeometry: Qt.rect(0, 0, 1, control.geometryScale)
        targetGeometry: Qt.rect(1 / 2 - control.targetLength / 2, 0, control.targetLength, control.targetWidth)
    }
    EdgeTile {
        id: rightSnap
        normalizedGeometry: Qt.rect(1 - control.geometryScale, 0, control.geometryScale, 1)
        targetGeometry: Qt.rect(1 - control.targetWidth, 1 / 2 - control.targetLength / 2, control.targetWidth,
                                control.targetLength)
    }
    EdgeTile {
        id: bottomSnap
        normalizedGeometry: Qt.rect(0, 1 - control.geometryScale, 1, control.geometryScale)
        targetGeometry: Qt.rect(1 / 2 - control.targetLength / 2, 1 - control.targetWidth, control.targetLength,
                                control.targetWidth)
    }
}
