import QtQuick
import Orlamo.Style

MenuSeparator {
    id: control

    topPadding: 4.5
    bottomPadding: 4.5
    leftPadding: 10
    rightPadding: 10

    // No width of its own: the menu decides how long the line is.
    contentItem: Rectangle {
        implicitWidth: 0
        implicitHeight: 1
        color: control.palette.light
    }
}
