import QtQuick
import Orlamo.Style
import QtQuick.Layouts
import QtQuick.Dialogs
import QtMultimedia
import Orlamo.Icons
import Orlamo.Media

import "PlaylistLogic.js" as Logic

// One player's playlist: its rows, adding files by dialog and drop, keyboard control and the
// background scan for durations and titles.
Page {
    id: root

    required property PlayerState playerState
    // The metadata scanner the view asks; tests hand in their own.
    property var metadataScanner: MediaMetaScanner
    readonly property var logic: new Logic.PlaylistLogic(logger, playlistTable, playerState, metadataScanner)

    Logger {
        id: logger
        category: LogCategories.playlist
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            Label {
                text: qsTr("Playlist")
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                Layout.fillHeight: true
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            }
            ToolSeparator {}
            IconToolButton {
                id: addFilesToPlaylistButton
                objectName: "addFilesToPlaylistButton"
                icon.source: FontAwesomeIcons.Plus
                text: qsTr("Add Files to Playlist")
                onClicked: addFilesToPlaylistDialog.open()
            }
            IconToolButton {
                id: removeSelectedFilesFromPlaylistButton
                objectName: "removeSelectedFilesFromPlaylistButton"
                icon.source: FontAwesomeIcons.TrashCan
                text: qsTr("Remove Selected File(s) From Playlist")
                enabled: root.playerState.playlist.selectedIndex >= 0
                onClicked: root.logic.onRemoveSelectedFilesFromPlaylistButtonClicked()
            }
        }
    }

    ListView {
        id: playlistTable
        objectName: "playlistTable"
        anchors.fill: parent
        spacing: 0
        clip: true
        keyNavigationEnabled: true
        // Rows that scroll out are handed to the rows that scroll in instead of being made anew.
        reuseItems: true
        focus: true
        z: 1
        model: root.playerState.playlist
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        ScrollBar.horizontal: ScrollBar {
            policy: ScrollBar.AlwaysOff
        }
        Keys.forwardTo: [root]
        delegate: PlaylistEntryDelegate {
            playlist: root.playerState.playlist
            logic: root.logic
            width: playlistTable.width
            Keys.forwardTo: [root]
        }
    }

    DropArea {
        id: endOfPlaylistTarget
        objectName: "endOfPlaylistTarget"
        anchors.fill: parent
        z: 0
        keys: ["text/uri-list", "application/orlamo-playlist-entry"]
        onDropped: drop => root.logic.onFilesDropped(drop, playlistTable.count)

        Rectangle {
            anchors.fill: parent
            color: palette.highlight
            visible: endOfPlaylistTarget.containsDrag
        }
    }

    Keys.onPressed: event => root.logic.onPlaylistKeyEvent(event)

    FileDialog {
        id: addFilesToPlaylistDialog
        objectName: "addFilesToPlaylistDialog"
        title: qsTr("Add Files to Playlist")
        fileMode: FileDialog.OpenFiles
        nameFilters: [qsTr("Playable Files") + " (*.mp4 *.m4v *.mov *.webm *.avi *.gif *.webp *.f4v *.m3u)",
                      qsTr("All Files") + " (*)"]
        onAccepted: root.logic.onAddFilesToPlayDialogAccepted(selectedFiles)
    }

    Component.onCompleted: logic.onPlaylistComponentLoaded()
    Component.onDestruction: logic.onPlaylistComponentDestroyed()
}
