import QtQuick
import QtQuick.Layouts
import Orlamo.Style

import "WindowResizeHandleLogic.js" as Logic

// One edge or corner of a window miniature: dragging it resizes the miniature at once and the
// player window on release.
MouseArea {
    id: handle

    // Explicit values: the logic compares against the same numbers. Read the values scoped
    // (WindowResizeHandle.Edge.Left): unscoped, Left, Top and the rest name the TransformOrigin
    // values that every item has.
    enum Edge {
        Left = 0,
        Top = 1,
        Right = 2,
        Bottom = 3,
        TopLeft = 4,
        TopRight = 5,
        BottomLeft = 6,
        BottomRight = 7
    }

    required property PlayerWindowState window
    required property int displayFrameWidth
    required property int displayFrameHeight
    required property rect activeGeometry
    required property int edge
    property int edgeSize: 10
    property bool dragging: false
    readonly property var logic: new Logic.WindowResizeHandleLogic(logger, handle, handle.window)

    signal activeGeometryUpdate(rect newActiveGeometry)

    implicitWidth: logic.getImplicitWidth()
    implicitHeight: logic.getImplicitHeight()
    cursorShape: logic.getCursor()
    anchors.horizontalCenter: logic.getHorizontalCenter()
    anchors.verticalCenter: logic.getVerticalCenter()
    anchors.top: logic.getTop()
    anchors.bottom: logic.getBottom()
    anchors.left: logic.getLeft()
    anchors.right: logic.getRight()

    onPressed: mouse => {
        mouse.accepted = true;
        dragging = true;
        logic.onDragStart();
    }
    onPositionChanged: mouse => activeGeometryUpdate(logic.onPositionChanged(mouse))
    onReleased: {
        dragging = false;
        logic.onDragFinish();
    }

    Logger {
        id: logger
        category: LogCategories.arranger
    }
}
