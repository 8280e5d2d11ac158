import QtQuick
import QtQuick.Layouts
import Orlamo.Style
import Orlamo.Icons

// Tile positions for one player window. The state identifies the window and passes the request
// on; the window computes its tile on its display.
Menu {
    id: root

    required property PlayerWindowState windowState

    IconMenuItem {
        text: qsTr("Center")
        icon.source: OrlamoIcons.TileCenter
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.Center)
    }
    IconMenuSeparator {}
    IconMenuItem {
        text: qsTr("Upper Half")
        icon.source: OrlamoIcons.TileHalfHorizontalTop
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileUpperHalf)
    }
    IconMenuItem {
        text: qsTr("Lower Half")
        icon.source: OrlamoIcons.TileHalfHorizontalBottom
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileLowerHalf)
    }
    IconMenuItem {
        text: qsTr("Left Half")
        icon.source: OrlamoIcons.TileHalfVerticalLeft
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileLeftHalf)
    }
    IconMenuItem {
        text: qsTr("Right Half")
        icon.source: OrlamoIcons.TileHalfVerticalRight
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileRightHalf)
    }
    MenuSeparator {
        id: quartersSeparator
        topPadding: 4.5
        bottomPadding: 4.5
        leftPadding: 10
        rightPadding: 10
        contentItem: Rectangle {
            implicitWidth: 0
            implicitHeight: 1
            color: quartersSeparator.palette.light
        }
    }
    IconMenuItem {
        text: qsTr("Upper Left Quarter")
        icon.source: OrlamoIcons.TileQuarterUpperLeft
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileUpperLeft)
    }
    IconMenuItem {
        text: qsTr("Upper Right Quarter")
        icon.source: OrlamoIcons.TileQuarterUpperRight
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileUpperRight)
    }
    IconMenuItem {
        text: qsTr("Lower Left Quarter")
        icon.source: OrlamoIcons.TileQuarterLowerLeft
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileLowerLeft)
    }
    IconMenuItem {
        text: qsTr("Lower Right Quarter")
        icon.source: OrlamoIcons.TileQuarterLowerRight
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileLowerRight)
    }
    IconMenuSeparator {}
    IconMenuItem {
        text: qsTr("Upper Left Third")
        icon.source: OrlamoIcons.TileThirdUpperLeft
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileUpperLeftThird)
    }
    IconMenuItem {
        text: qsTr("Upper Center Third")
        icon.source: OrlamoIcons.TileThirdUpperCenter
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileUpperCenterThird)
    }
    IconMenuItem {
        text: qsTr("Upper Right Third")
        icon.source: OrlamoIcons.TileThirdUpperRight
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileUpperRightThird)
    }
    IconMenuItem {
        text: qsTr("Middle Left Third")
        icon.source: OrlamoIcons.TileThirdMiddleLeft
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileMiddleLeftThird)
    }
    IconMenuItem {
        text: qsTr("Middle Center Third")
        icon.source: OrlamoIcons.TileThirdMiddleCenter
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileMiddleCenterThird)
    }
    IconMenuItem {
        text: qsTr("Middle Right Third")
        icon.source: OrlamoIcons.TileThirdMiddleRight
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileMiddleRightThird)
    }
    IconMenuItem {
        text: qsTr("Lower Left Third")
        icon.source: OrlamoIcons.TileThirdLowerLeft
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileLowerLeftThird)
    }
    IconMenuItem {
        text: qsTr("Lower Center Third")
        icon.source: OrlamoIcons.TileThirdLowerCenter
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileLowerCenterThird)
    }
    IconMenuItem {
        text: qsTr("Lower Right Third")
        icon.source: OrlamoIcons.TileThirdLowerRight
        onClicked: root.windowState.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileLowerRightThird)
    }
}
