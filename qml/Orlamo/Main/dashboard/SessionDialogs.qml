import QtQuick
import QtQuick.Dialogs

// The File menu's three file dialogs. The save dialogs propose "Untitled" in whatever folder
// they show, never the current session file's name.
Item {
    readonly property alias open: sessionOpenDialog
    readonly property alias save: sessionSaveDialog
    readonly property alias exportBundle: sessionExportBundleDialog

    FileDialog {
        id: sessionOpenDialog
        title: qsTr("Open Orlamo Session")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Orlamo Sessions") + " (*.orlamo *.orbundle)"]
        onAccepted: OrlamoState.openSession(selectedFile)
    }

    FileDialog {
        id: sessionSaveDialog
        title: qsTr("Save Orlamo Session As")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Orlamo Sessions") + " (*.orlamo)"]
        defaultSuffix: ".orlamo"
        selectedFile: currentFolder.toString() + qsTr("/Untitled.orlamo")
        onAccepted: OrlamoState.saveSessionAs(selectedFile)
    }

    FileDialog {
        id: sessionExportBundleDialog
        title: qsTr("Export Orlamo Session Bundle As")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Orlamo Session Bundle") + " (*.orbundle)"]
        defaultSuffix: ".orbundle"
        selectedFile: currentFolder.toString() + qsTr("/Untitled.orbundle")
        onAccepted: OrlamoState.exportSessionBundleAs(selectedFile)
    }
}
