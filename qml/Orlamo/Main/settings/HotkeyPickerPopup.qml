import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Orlamo.Style

import "HotkeyPickerPopupLogic.js" as Logic

// Captures one key combination. Every key counts, Escape and Return included; only OK and
// Cancel close the picker.
Dialog {
    id: root

    readonly property var logic: new Logic.HotkeyPickerPopupLogic(root)
    required property string name
    property int chosenKey: 0
    property int chosenModifiers: 0
    readonly property string chosenKeyText: HotkeyManager.keyToString(chosenModifiers, chosenKey)
    readonly property var chosenKeySequence: HotkeyManager.keyToSequence(chosenModifiers, chosenKey)
    readonly property bool keyIsValid: HotkeyManager.isKeyValid(chosenKey)

    anchors.centerIn: parent
    implicitWidth: 600
    title: qsTr("Choose New Hotkey")
    standardButtons: Dialog.Ok | Dialog.Cancel
    modal: true
    closePolicy: Popup.NoAutoClose

    T.Overlay.modal: Rectangle {
        color: root.palette.mid
        opacity: 0.75
    }

    onOpenedChanged: {
        if (opened) {
            logic.onOpened();
        }
        hotkeyFrame.focus = opened;
        newHotkeyLabel.focus = opened;
    }

    Frame {
        id: hotkeyFrame
        anchors.fill: parent

        ColumnLayout {
            id: hotkeyColumn
            anchors.fill: parent

            Label {
                text: qsTr("Enter New Hotkey for \"%1\":").arg(root.name)
                font.pointSize: 14
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.alignment: Qt.AlignCenter
            }
            Label {
                id: newHotkeyLabel
                objectName: "newHotkeyLabel"
                text: root.chosenKeyText
                font.bold: true
                font.italic: root.chosenKeyText === qsTr("[None]")
                font.pointSize: 14
                horizontalAlignment: Text.AlignHCenter
                padding: 10
                Layout.alignment: Qt.AlignCenter
                Layout.minimumWidth: hotkeyColumn.width / 4
                background: Rectangle {
                    color: newHotkeyLabel.palette.mid
                    border.width: 2
                    border.color: newHotkeyLabel.palette.light
                    radius: 5
                }

                Keys.enabled: true
                Keys.onPressed: event => {
                    // Nothing else may see the key: Escape, Return and Tab are keys like any other.
                    event.accepted = true;
                    root.logic.onKeyPressed(event.key, event.modifiers);
                }
            }
        }
    }
}
