import QtQuick
import QtQuick.Layouts
import Orlamo.Style

// The miniature of one player window in a display frame: a live thumbnail with the player's
// number and name, dragged to move the window and resized by its handles.
Pane {
    id: indicator

    required property PlayerState playerState
    required property int displayFrameWidth
    required property int displayFrameHeight
    required property int displayIndex
    readonly property int resizeHandleSize: 10
    property rect activeGeometry: Qt.rect(playerState.window.x, playerState.window.y,
                                          playerState.window.width, playerState.window.height)

    padding: 0
    x: activeGeometry.x * displayFrameWidth
    y: activeGeometry.y * displayFrameHeight
    width: activeGeometry.width * displayFrameWidth
    height: activeGeometry.height * displayFrameHeight
    visible: playerState.window.displayIndex === displayIndex && !Drag.active

    Drag.proposedAction: Qt.MoveAction
    Drag.supportedActions: Qt.MoveAction
    Drag.dragType: Drag.Automatic
    Drag.mimeData: ({ "application/orlamo-player-id": playerState.playerIdJson })
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2

    background: Rectangle {
        color: indicator.palette.light
    }

    Image {
        id: thumbnailImage
        objectName: "thumbnailImage"
        anchors.fill: parent
        opacity: 0.5
        visible: false
    }

    Timer {
        id: thumbnailCaptureTimer
        interval: 500
        repeat: true
        triggeredOnStart: true
        running: indicator.visible
        onTriggered: {
            const handle = indicator.playerState.window.windowHandle;
            const nowPlaying = indicator.playerState.nowPlaying;
            if (!handle || !nowPlaying || !nowPlaying.playing) {
                thumbnailImage.visible = false;
                return;
            }
            // A grab that cannot start (window not shown) keeps the last picture.
            handle.contentItem.grabToImage(result => {
                thumbnailImage.source = result.url;
                thumbnailImage.visible = true;
            });
        }
    }

    Pane {
        id: windowTextBox
        objectName: "windowTextBox"
        anchors.centerIn: parent
        verticalPadding: 5
        horizontalPadding: 10
        background: Rectangle {
            color: indicator.palette.light
            opacity: 0.75
        }

        ColumnLayout {
            anchors.fill: parent

            Label {
                id: windowIndicatorNumber
                objectName: "windowIndicatorNumber"
                text: qsTr("%1").arg(indicator.playerState.index)
                font.bold: true
                font.pixelSize: 16
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            }
            Label {
                id: windowTitle
                objectName: "windowTitle"
                text: indicator.playerState.displayName
                font.bold: true
                font.pixelSize: 12
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.maximumWidth: Math.max(0, indicator.width - 2 * windowTextBox.horizontalPadding)
                Layout.maximumHeight: Math.max(0, indicator.height - windowIndicatorNumber.height
                                               - 2 * windowTextBox.verticalPadding)
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            }
        }
    }

    MouseArea {
        id: dragArea
        objectName: "dragArea"
        anchors.centerIn: parent
        width: indicator.width - indicator.resizeHandleSize
        height: indicator.height - indicator.resizeHandleSize
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor

        DragHandler {
            id: dragHandler
            objectName: "dragHandler"
            // Only the platform drag moves: a moved target would leave this area off its band.
            target: null
            onActiveChanged: {
                if (!active) {
                    indicator.Drag.active = false;
                    return;
                }
                // The point where the button went down, not where the pointer has got to by now:
                // the picture then stays where it was grabbed, and a drop where the drag began
                // leaves the window in place.
                const inset = indicator.resizeHandleSize / 2;
                indicator.Drag.hotSpot = Qt.point(centroid.pressPosition.x + inset, centroid.pressPosition.y + inset);
                indicator.grabToImage(result => {
                    // Released before the picture was ready: no drag without a held button.
                    if (!dragHandler.active) {
                        return;
                    }
                    indicator.Drag.imageSource = result.url;
                    indicator.Drag.active = true;
                });
            }
        }
    }

    WindowResizeHandles {
        id: windowResizeHandles
        objectName: "windowResizeHandles"
        window: indicator.playerState.window
        displayFrameWidth: indicator.displayFrameWidth
        displayFrameHeight: indicator.displayFrameHeight
        edgeSize: indicator.resizeHandleSize
        activeGeometry: indicator.activeGeometry
        onActiveGeometryUpdate: newActiveGeometry => indicator.activeGeometry = newActiveGeometry
    }

    Connections {
        target: indicator.playerState.window
        function onGeometryChanged(newGeometry) {
            indicator.activeGeometry = Qt.rect(newGeometry.x, newGeometry.y, newGeometry.width, newGeometry.height);
        }
    }
}
