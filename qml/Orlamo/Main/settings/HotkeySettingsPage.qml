import QtQuick
import QtQuick.Layouts
import Orlamo.Style

// The program's system-wide hotkeys. A combination chosen here goes to the hotkey manager at
// once; the settings dialog's OK or Cancel decides whether it is kept.
Pane {
    id: root

    required property HotkeySettings settings
    required property var logic

    // The combination that the desktop last refused, as text; empty once one is registered.
    // The manager still reports a refused combination as its own, though none is registered.
    property string refusedEmergencyStop: ""

    Connections {
        target: HotkeyManager

        function onEmergencyStopSequenceChanged() {
            root.refusedEmergencyStop = "";
        }

        function onEmergencyStopSequenceChangeError(badSequence) {
            root.refusedEmergencyStop = badSequence;
        }
    }

    ColumnLayout {
        id: hotkeyColumnLayout
        anchors.fill: parent

        HotkeySettingsLine {
            id: emergencyStopKeyLine
            objectName: "emergencyStopKeyLine"
            Layout.fillWidth: true
            name: qsTr("Emergency Stop")
            description: qsTr("Immediately stop all playing or paused players.")
            currentBinding: root.refusedEmergencyStop === "" ? HotkeyManager.emergencyStopSequence : qsTr("[None]")
            bindingError: root.refusedEmergencyStop === ""
                ? ""
                : qsTr("%1 could not be registered: another program may be using it.").arg(root.refusedEmergencyStop)
            onNewBindingSelected: newBinding => HotkeyManager.emergencyStopSequence = newBinding
        }
    }
}
