import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Orlamo.Style
import Orlamo.Icons

import "PlayerControlPanelHeaderLogic.js" as Logic

// The column's title bar: the player's number and name, renaming, removing and cloning.
ToolBar {
    id: root

    required property PlayerState playerState
    readonly property var logic: new Logic.PlayerControlPanelHeaderLogic(logger, playerState, root, titleEditBox)
    property bool editingName: false

    // The logger sits beside the row, so the bar takes its size from the row alone.
    contentWidth: rowLayout.implicitWidth
    contentHeight: rowLayout.implicitHeight

    Logger {
        id: logger
        category: LogCategories.playerControls
    }

    RowLayout {
        id: rowLayout
        anchors.fill: parent
        spacing: 0

        Label {
            id: indexLabel
            text: qsTr("%1").arg(root.playerState.index)
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            leftPadding: 10
            rightPadding: 10
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            Layout.fillHeight: true
        }

        Label {
            id: titleLabel
            visible: !root.editingName
            text: root.playerState.displayName
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideMiddle
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
        }

        TextField {
            id: titleEditBox
            visible: root.editingName
            enabled: root.editingName
            focus: root.editingName
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: palette.text
            // At least one visible character; blanks around it are trimmed on accepting.
            validator: RegularExpressionValidator {
                regularExpression: /^\s*[^\s]+.*\s*$/
            }
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter

            // Only acceptable input reaches this handler.
            onAccepted: root.logic.onTitleEditAccepted()
            onFocusChanged: console.log("Focus changed", Window.active, T.ApplicationWindow.activeFocusControl,
                                        Window.activeFocusItem)
        }

        IconToolButton {
            id: renamePlayerButton
            visible: !root.editingName
            icon.source: FontAwesomeIcons.PenToSquare
            text: qsTr("Rename")
            onClicked: root.logic.onTitleEditStarted()
        }

        IconToolButton {
            id: removePlayerButton
            visible: !root.editingName
            icon.source: FontAwesomeIcons.TrashCan
            icon.color: "firebrick"
            text: qsTr("Remove Player")
            onClicked: OrlamoState.players.removePlayerById(root.playerState.id)
        }

        IconToolButton {
            id: clonePlayerButton
            visible: !root.editingName
            icon.source: FontAwesomeIcons.Clone
            text: qsTr("Clone Player")
            onClicked: OrlamoState.players.clonePlayerById(root.playerState.id)
        }

        IconToolButton {
            id: doneRenamingButton
            visible: root.editingName
            enabled: titleEditBox.acceptableInput
            icon.source: FontAwesomeIcons.Check
            text: qsTr("Done")
            onClicked: root.logic.onTitleEditAccepted()
        }

        IconToolButton {
            id: cancelRenamingButton
            visible: root.editingName
            icon.source: FontAwesomeIcons.Xmark
            text: qsTr("Cancel")
            onClicked: root.logic.onTitleEditCancelled()
        }
    }
}
