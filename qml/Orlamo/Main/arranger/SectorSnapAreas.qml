import QtQuick

// A square grid of tiles over a display box, row by row from the top left, each with a square
// target in its middle.
Item {
    id: control

    required property var display
    required property int row
    required property var logic
    required property int displayFrameWidth
    required property int displayFrameHeight
    required property int sectors
    property real targetScaleFactor: 1 / 3
    readonly property int sectorsWide: Math.trunc(Math.sqrt(sectors))
    readonly property int sectorsHigh: sectorsWide
    readonly property real geometryScale: 1 / Math.sqrt(sectors)
    readonly property real targetScale: geometryScale * targetScaleFactor

    anchors.fill: parent

    Repeater {
        id: sectorList
        model: control.sectors

        DisplaySnapArea {
            required property int index

            readonly property real tileX: control.geometryScale * (index % control.sectorsWide)
            readonly property real tileY: control.geometryScale * Math.floor(index / control.sectorsWide)
            readonly property real inset: (control.geometryScale - control.targetScale) / 2

            display: control.display
            row: control.row
            logic: control.logic
            displayFrameWidth: control.displayFrameWidth
            displayFrameHeight: control.displayFrameHeight
            normalizedGeometry: Qt.rect(tileX, tileY, control.geometryScale, control.geometryScale)
            targetGeometry: Qt.rect(tileX + inset, tileY + inset, control.targetScale, control.targetScale)
        }
    }
}
