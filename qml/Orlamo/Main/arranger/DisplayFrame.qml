import QtQuick
import QtQuick.Layouts
import Orlamo.Style
import Orlamo.Icons

// One display of the arranger: its title, a box in the proportions of its available area with a
// miniature per player window on it and the snap tiles, and the layout and identify buttons.
Page {
    id: frame

    required property var display
    required property int row
    required property var logic
    required property bool showSnapPoints

    signal dragChanged(bool newDragState)

    background: Rectangle {
        color: "transparent"
    }

    header: Label {
        id: screenLabel
        objectName: "screenLabel"
        text: qsTr("%1. %2").arg(frame.row + 1).arg(frame.display ? frame.display.name : "")
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        topPadding: 5
        bottomPadding: 5
        background: Rectangle {
            color: frame.palette.base
        }
    }

    footer: ToolBar {
        id: footerToolBar
        background: Rectangle {
            color: frame.palette.base
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                Layout.fillWidth: true
            }
            IconToolButton {
                id: autoArrangeButton
                objectName: "autoArrangeButton"
                icon.source: OrlamoIcons.TileQuarterEmpty
                text: qsTr("Auto-Arrange Windows...")
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                onClicked: autoArrangeMenu.open()

                TileAllWindowsMenu {
                    id: autoArrangeMenu
                    objectName: "autoArrangeMenu"
                    displayIndex: frame.row
                }
            }
            IconToolButton {
                id: identifyWindowsButton
                objectName: "identifyWindowsButton"

                property bool doubleClicked: false

                icon.source: OrlamoIcons.TileIdentify
                text: qsTr("Identify Windows (Hold or Double Click)")
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                onPressAndHold: OrlamoState.players.identifyWindowsOnDisplay = frame.row
                onDoubleClicked: {
                    OrlamoState.players.identifyWindowsOnDisplayFor(frame.row, 5);
                    doubleClicked = true;
                }
                onReleased: {
                    if (doubleClicked) {
                        doubleClicked = false;
                    } else {
                        OrlamoState.players.identifyWindowsOnDisplay = -1;
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    Pane {
        id: screenBox
        objectName: "screenBox"

        implicitHeight: 360
        implicitWidth: frame.display && frame.display.availableSize.height > 0
                       ? 360 * frame.display.availableSize.width / frame.display.availableSize.height : 0
        padding: 0
        clip: true
        background: Rectangle {
            color: frame.palette.mid
        }

        Repeater {
            id: windowIndicatorList
            model: OrlamoState.players

            WindowIndicator {
                required property PlayerState display

                playerState: display
                displayFrameWidth: screenBox.width
                displayFrameHeight: screenBox.height
                displayIndex: frame.row
                Drag.onDragStarted: frame.dragChanged(true)
                Drag.onDragFinished: frame.dragChanged(false)
            }
        }

        DropArea {
            id: windowDropArea
            objectName: "windowDropArea"
            anchors.fill: parent
            keys: ["application/orlamo-player-id"]
            onDropped: drop => frame.logic.onWindowDropped(drop, frame.display, frame.row, screenBox.width,
                                                           screenBox.height, null)
        }

        EdgeSnapAreas {
            id: halfSnapAreas
            display: frame.display
            row: frame.row
            logic: frame.logic
            displayFrameWidth: screenBox.width
            displayFrameHeight: screenBox.height
            visible: frame.showSnapPoints
            geometryScale: 1 / 2
            targetWidth: 1 / 16
        }
        EdgeSnapAreas {
            id: thirdSnapAreas
            display: frame.display
            row: frame.row
            logic: frame.logic
            displayFrameWidth: screenBox.width
            displayFrameHeight: screenBox.height
            visible: frame.showSnapPoints
            geometryScale: 1 / 3
            targetWidth: 1 / 32
        }
        SectorSnapAreas {
            id: quarterSnapAreas
            display: frame.display
            row: frame.row
            logic: frame.logic
            displayFrameWidth: screenBox.width
            displayFrameHeight: screenBox.height
            visible: frame.showSnapPoints
            sectors: 4
        }
        DisplaySnapArea {
            id: centerSnap
            display: frame.display
            row: frame.row
            logic: frame.logic
            displayFrameWidth: screenBox.width
            displayFrameHeight: screenBox.height
            visible: frame.showSnapPoints
            normalizedGeometry: Qt.rect(1 / 4, 1 / 4, 1 / 2, 1 / 2)
            targetGeometry: Qt.rect(3 / 8, 3 / 8, 1 / 4, 1 / 4)
        }
        SectorSnapAreas {
            id: ninthSnapAreas
            display: frame.display
            row: frame.row
            logic: frame.logic
            displayFrameWidth: screenBox.width
            displayFrameHeight: screenBox.height
            visible: frame.showSnapPoints
            sectors: 9
        }
    }
}
