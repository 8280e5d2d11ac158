import QtQuick
import QtQuick.Layouts
import Orlamo.Style

// One hotkey: its name, what it does, its current combination and a way to choose another.
Frame {
    id: root

    required property string name
    required property string description
    required property string currentBinding
    // Why the chosen combination is not in force; empty while it is.
    property string bindingError: ""

    // A new combination was chosen and confirmed.
    signal newBindingSelected(var newBinding)

    RowLayout {
        anchors.fill: parent

        // Widths in the ratio 1 : 4 : 1.
        Label {
            text: root.name
            font.bold: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
        }
        Label {
            text: root.description
            textFormat: Text.MarkdownText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            Layout.alignment: Qt.AlignCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 4
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1

            Label {
                id: currentBindingLabel
                objectName: "currentBindingLabel"
                text: root.currentBinding
                wrapMode: Text.WrapAnywhere
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
            }
            Label {
                id: bindingErrorLabel
                objectName: "bindingErrorLabel"
                visible: text !== ""
                text: root.bindingError
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.italic: true
                Layout.fillWidth: true
            }
            Button {
                id: modifyButton
                objectName: "modifyButton"
                text: qsTr("Modify...")
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                onClicked: {
                    hotkeyPicker.name = root.name;
                    hotkeyPicker.open();
                }
            }
        }
    }

    HotkeyPickerPopup {
        id: hotkeyPicker
        objectName: "hotkeyPicker"
        name: ""
        onAccepted: {
            if (keyIsValid) {
                root.newBindingSelected(chosenKeySequence);
            }
        }
    }
}
