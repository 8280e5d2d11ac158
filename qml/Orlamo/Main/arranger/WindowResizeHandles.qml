import QtQuick
import QtQuick.Layouts
import Orlamo.Style

// The eight resize handles over a window miniature; a later handle lies above an earlier one, so
// the corners win where they overlap the sides.
Item {
    id: control

    required property PlayerWindowState window
    required property int displayFrameWidth
    required property int displayFrameHeight
    required property rect activeGeometry
    property int edgeSize: 10

    signal activeGeometryUpdate(rect newActiveGeometry)

    anchors.fill: parent

    component Handle: WindowResizeHandle {
        window: control.window
        displayFrameWidth: control.displayFrameWidth
        displayFrameHeight: control.displayFrameHeight
        edgeSize: control.edgeSize
        activeGeometry: control.activeGeometry
        onActiveGeometryUpdate: newActiveGeometry => control.activeGeometryUpdate(newActiveGeometry)
    }

    Handle {
        id: leftResizeHandle
        objectName: "leftResizeHandle"
        edge: WindowResizeHandle.Edge.Left
    }
    Handle {
        id: rightResizeHandle
        objectName: "rightResizeHandle"
        edge: WindowResizeHandle.Edge.Right
    }
    Handle {
        id: topResizeHandle
        objectName: "topResizeHandle"
        edge: WindowResizeHandle.Edge.Top
    }
    Handle {
        id: bottomResizeHandle
        objectName: "bottomResizeHandle"
        edge: WindowResizeHandle.Edge.Bottom
    }
    Handle {
        id: topLeftResizeHandle
        objectName: "topLeftResizeHandle"
        edge: WindowResizeHandle.Edge.TopLeft
    }
    Handle {
        id: topRightResizeHandle
        objectName: "topRightResizeHandle"
        edge: WindowResizeHandle.Edge.TopRight
    }
    Handle {
        id: bottomLeftResizeHandle
        objectName: "bottomLeftResizeHandle"
        edge: WindowResizeHandle.Edge.BottomLeft
    }
    Handle {
        id: bottomRightResizeHandle
        objectName: "bottomRightResizeHandle"
        edge: WindowResizeHandle.Edge.BottomRight
    }
}
