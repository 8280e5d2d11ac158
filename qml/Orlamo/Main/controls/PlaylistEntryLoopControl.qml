import QtQuick
import QtQuick.Layouts
import Orlamo.Icons
import Orlamo.Style

// A playlist entry's loop count, with buttons to change it that show while the mouse is over it.
// Clicks beside the buttons go on to the row.
MouseArea {
    id: root

    // Null for a moment while a removed row's entry goes before the row does.
    required property PlaylistEntry entry

    // Room for the buttons also while they are hidden, so that showing them moves nothing out of
    // the row.
    implicitWidth: 3 * loopsIcon.implicitWidth + loopsLabel.implicitWidth
    hoverEnabled: true
    // True from the first hover on.
    property bool buttonsWanted: false
    onContainsMouseChanged: if (containsMouse) buttonsWanted = true
    propagateComposedEvents: true
    Layout.preferredHeight: loopsLabel.height

    // Composed events do not reach the row's mouse area, which holds this control, from here on
    // this Qt; refusing the press hands the whole click to the row, while hovering still shows
    // the buttons.
    onPressed: mouse => mouse.accepted = false
    onClicked: mouse => mouse.accepted = false
    onDoubleClicked: mouse => mouse.accepted = false

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
        }
        // The two buttons are made on the first hover: a long playlist shows many rows at once,
        // and most are never pointed at.
        Loader {
            id: decreaseLoopsButton
            objectName: "decreaseLoopsButton"
            active: root.buttonsWanted
            visible: root.containsMouse && status === Loader.Ready
            Layout.preferredHeight: loopsLabel.height
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            sourceComponent: IconToolButton {
                icon.source: FontAwesomeIcons.Minus
                icon.height: 10
                text: qsTr("Decrease Number of Loops")
                enabled: (root.entry?.loops ?? 0) > 0
                autoRepeat: true
                topPadding: 2.5
                bottomPadding: 2.5
                leftPadding: 0
                rightPadding: 0
                onClicked: root.entry.loops = root.entry.loops - 1
            }
        }
        IconToolButton {
            id: loopsIcon
            objectName: "loopsIcon"
            icon.source: FontAwesomeIcons.Repeat
            icon.height: 10
            text: qsTr("Number of Times to Loop")
            enabled: false
            topPadding: 2.5
            bottomPadding: 2.5
            leftPadding: 0
            rightPadding: 0
            Layout.preferredHeight: loopsLabel.height
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
        }
        Label {
            id: loopsLabel
            objectName: "loopsLabel"
            textFormat: Text.MarkdownText
            text: "<pre>" + (root.entry?.loops ?? 0) + "</pre>"
            topPadding: 2.5
            bottomPadding: 2.5
            leftPadding: 0
            rightPadding: 2.5
            font.pointSize: 11
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideMiddle
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
        }
        Loader {
            id: increaseLoopsButton
            objectName: "increaseLoopsButton"
            active: root.buttonsWanted
            visible: root.containsMouse && status === Loader.Ready
            Layout.preferredHeight: loopsLabel.height
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            sourceComponent: IconToolButton {
                icon.source: FontAwesomeIcons.Plus
                icon.height: 10
                text: qsTr("Increase Number of Loops")
                autoRepeat: true
                topPadding: 2.5
                bottomPadding: 2.5
                leftPadding: 0
                rightPadding: 0
                onClicked: root.entry.loops = root.entry.loops + 1
            }
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
