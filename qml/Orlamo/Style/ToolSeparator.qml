import QtQuick
import QtQuick.Templates as T

T.ToolSeparator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    topPadding: vertical ? 6 : 4
    bottomPadding: vertical ? 6 : 4
    leftPadding: vertical ? 4 : 6
    rightPadding: vertical ? 4 : 6

    contentItem: Rectangle {
        implicitWidth: control.vertical ? 1 : 20
        implicitHeight: control.vertical ? 10 : 1
        color: Qt.darker(control.palette.dark, 1.75)
    }
}
