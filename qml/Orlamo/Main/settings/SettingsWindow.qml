import QtQuick
import Orlamo.Style

// Stand-in until the real settings dialog lands.
Dialog {
    anchors.centerIn: parent
    implicitWidth: 600
    implicitHeight: 400
    title: qsTr("Orlamo Settings")
    standardButtons: Dialog.Ok | Dialog.Cancel
    modal: true
    closePolicy: Popup.NoAutoClose
    onAccepted: ProgramSettings.syncSettings()
    onRejected: ProgramSettings.readSettings()
}
