import QtQuick
import Orlamo.Style
import QtQuick.Layouts

import "PlaylistEntryDropTargetLogic.js" as Logic

// One half of a playlist row that takes drops of files and entries before or after the row.
DropArea {
    id: root

    required property PlaylistState playlistState
    required property var logic
    required property int row
    required property bool isLowerHalf
    readonly property int effectiveRow: isLowerHalf ? row + 1 : row
    readonly property var targetLogic: new Logic.PlaylistEntryDropTargetLogic(root)

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.top: isLowerHalf ? undefined : parent.top
    anchors.bottom: isLowerHalf ? parent.bottom : undefined
    height: parent.height / 2
    keys: ["text/uri-list", "application/orlamo-playlist-entry"]

    onEntered: drag => targetLogic.onEntered(drag)
    onExited: targetLogic.onExited()
    onDropped: drop => targetLogic.onDropped(drop)

    Rectangle {
        objectName: "dropMarker"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: root.isLowerHalf ? undefined : parent.top
        anchors.bottom: root.isLowerHalf ? parent.bottom : undefined
        height: parent.height / 2
        color: palette.highlight
        visible: root.playlistState.dropTargetRow === root.effectiveRow
    }
}
