import QtQuick
import QtQuick.Layouts
import Orlamo.Style

// A titled group of tool-bar controls; the children declared in it are laid out in one row.
Page {
    id: control

    default property alias data: childRowLayout.data

    padding: 0
    // Leaves a row area 32 px high below the title.
    implicitHeight: 32 + headerLabel.height

    background: Rectangle {
        color: "transparent"
    }

    header: Label {
        id: headerLabel
        text: control.title
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pointSize: 12
        topPadding: 5
        bottomPadding: 5
        background: Rectangle {
            color: "transparent"
        }
    }

    RowLayout {
        id: childRowLayout
        anchors.fill: parent
        spacing: 2
    }
}
