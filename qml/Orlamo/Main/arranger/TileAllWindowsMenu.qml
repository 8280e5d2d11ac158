import QtQuick
import Orlamo.Style
import Orlamo.Icons

// The whole-display layouts; the players list decides which player takes which tile.
Menu {
    id: menu

    required property int displayIndex
    property int iconHeight: 48

    width: 300

    component LayoutItem: IconMenuItem {
        required property int mode

        icon.height: menu.iconHeight
        onTriggered: OrlamoState.players.arrangeWindowsOnDisplay(mode, menu.displayIndex)
    }

    LayoutItem {
        text: qsTr("Half Vertically")
        icon.source: OrlamoIcons.TileHalfVerticalNumbered
        mode: OrlamoEnum.ArrangeAllWindowsMode.TileHalfVertically
    }
    LayoutItem {
        text: qsTr("Half Horizontally")
        icon.source: OrlamoIcons.TileHalfHorizontalNumbered
        mode: OrlamoEnum.ArrangeAllWindowsMode.TileHalfHorizontally
    }
    IconMenuSeparator {}
    LayoutItem {
        text: qsTr("Quarters")
        icon.source: OrlamoIcons.TileQuarterNumbered
        mode: OrlamoEnum.ArrangeAllWindowsMode.TileQuarters
    }
    IconMenuSeparator {}
    LayoutItem {
        text: qsTr("Thirds (Left to Right)")
        icon.source: OrlamoIcons.TileThirdNumberedLeftToRight
        mode: OrlamoEnum.ArrangeAllWindowsMode.TileThirdsLeftToRight
    }
    LayoutItem {
        text: qsTr("Thirds (Top to Bottom)")
        icon.source: OrlamoIcons.TileThirdNumberedTopToBottom
        mode: OrlamoEnum.ArrangeAllWindowsMode.TileThirdsTopToBottom
    }
    LayoutItem {
        text: qsTr("Thirds (Corners First)")
        icon.source: OrlamoIcons.TileThirdNumberedCornersFirst
        mode: OrlamoEnum.ArrangeAllWindowsMode.TileThirdsCornersFirst
    }
    IconMenuSeparator {}
    LayoutItem {
        text: qsTr("Large Center, Smaller Corners")
        icon.source: OrlamoIcons.TileCenterAndCornersNumbered
        mode: OrlamoEnum.ArrangeAllWindowsMode.TileCenterAndCorners
    }
}
