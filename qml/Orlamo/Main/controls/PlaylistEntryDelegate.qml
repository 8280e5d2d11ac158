import QtQuick
import Orlamo.Style
import QtQuick.Layouts
import Orlamo.Icons

import "PlaylistEntryDelegateLogic.js" as Logic

// One row of a playlist: number, title, path, time and loops. Clicks select and play it, and it
// can be dragged to any playlist or out to other programs.
Pane {
    id: root

    required property int row
    required property PlaylistEntry display
    required property PlaylistState playlist
    required property var logic
    readonly property bool selected: playlist.selectedIndex === row
    readonly property bool playing: playlist.playingIndex === row
    readonly property var rowLogic: new Logic.PlaylistEntryDelegateLogic(root)
    // Set once the drag handler's picture of the row is ready.
    property bool handlerDragReady: false

    contentHeight: centralPane.height
    leftPadding: 5
    rightPadding: 5
    topPadding: 0
    bottomPadding: 0

    background: Rectangle {
        color: root.logic.getRowBackgroundColor(root.row, root.selected)
    }

    Drag.active: entryMouseArea.drag.active || handlerDragReady
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2
    Drag.supportedActions: Qt.CopyAction | Qt.MoveAction
    Drag.dragType: Drag.Automatic
    // Filled when the row is pressed, so that rows that are only shown build no drag record.
    Drag.mimeData: ({})
    Drag.onDragFinished: dropAction => rowLogic.onDragFinished(dropAction)

    MouseArea {
        id: entryMouseArea
        objectName: "entryMouseArea"
        anchors.fill: parent
        drag.target: root

        onPressed: root.Drag.mimeData = root.rowLogic.dragData()
        onClicked: root.rowLogic.onClicked()
        onDoubleClicked: root.rowLogic.onDoubleClicked()

        DragHandler {
            id: dragHandler
            target: entryMouseArea
            onActiveChanged: {
                if (active) {
                    root.grabToImage(result => {
                        if (dragHandler.active) {
                            root.Drag.imageSource = result.url;
                            root.handlerDragReady = true;
                        }
                    });
                } else {
                    root.handlerDragReady = false;
                }
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 5

            Label {
                id: trackNumberLabel
                objectName: "trackNumberLabel"
                textFormat: Text.MarkdownText
                text: root.rowLogic.trackNumberText(root.display?.trackNumber ?? 0, root.playlist.orderOfMagnitude)
                font.pointSize: 16
                font.bold: root.playing
                padding: 0
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideMiddle
                color: Qt.darker(palette.text, 1.5)
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            }

            Rectangle {
                id: centralPane
                color: "transparent"
                height: titleLabel.height + pathLabel.height + 6
                Layout.preferredHeight: height
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter | Qt.AlignTop

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 2

                    Label {
                        id: titleLabel
                        objectName: "titleLabel"
                        text: root.display?.displayName ?? ""
                        font.pointSize: 14
                        font.bold: root.playing
                        padding: 0
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideMiddle
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignBottom | Qt.AlignHCenter
                    }
                    Label {
                        id: pathLabel
                        objectName: "pathLabel"
                        text: root.display?.path ?? ""
                        font.pointSize: 10
                        font.italic: true
                        font.bold: root.playing
                        padding: 0
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideMiddle
                        color: Qt.darker(palette.text, 1.25)
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop | Qt.AlignHCenter
                    }
                }
            }

            Rectangle {
                color: "transparent"
                implicitWidth: loopControl.implicitWidth
                Layout.fillHeight: true
                Layout.minimumWidth: root.width / 10
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    Label {
                        id: timeLabel
                        objectName: "timeLabel"
                        text: root.display?.time ?? ""
                        font.pointSize: 10
                        font.bold: root.playing
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignBottom
                        elide: Text.ElideMiddle
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignHCenter | Qt.AlignBottom
                    }
                    PlaylistEntryLoopControl {
                        id: loopControl
                        objectName: "loopControl"
                        entry: root.display
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                    }
                }
            }
        }
    }

    PlaylistEntryDropTarget {
        id: upperHalfDropArea
        objectName: "upperHalfDropArea"
        playlistState: root.playlist
        logic: root.logic
        row: root.row
        isLowerHalf: false
    }

    PlaylistEntryDropTarget {
        id: lowerHalfDropArea
        objectName: "lowerHalfDropArea"
        playlistState: root.playlist
        logic: root.logic
        row: root.row
        isLowerHalf: true
    }
}
