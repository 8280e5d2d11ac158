import QtQuick
import Orlamo.Style

// Stand-in until the real arranger lands.
Dialog {
    anchors.centerIn: parent
    implicitWidth: 600
    implicitHeight: 400
    title: qsTr("Arrange Player Windows")
    standardButtons: Dialog.Ok
    modal: true
}
