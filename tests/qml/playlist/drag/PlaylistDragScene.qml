import QtQuick
import QtQuick.Window
import Orlamo.Main

Window {
    id: window
    x: 0
    y: 0
    width: 900
    height: 500
    visible: true

    property var players: []
    // The action that the last drag of the file source ended with, -1 before any.
    property int fileSourceAction: -1

    function rowsOf(view) {
        const table = view.logic.tableRef;
        const items = table.contentItem.children;
        const rows = [];
        for (let i = 0; i < items.length; ++i) {
            const item = items[i];
            if (item.display === undefined || item.display === null || item.row < 0) {
                continue;
            }
            const centre = item.mapToGlobal(item.width / 2, item.height / 2);
            rows.push({ row: item.row, name: item.display.displayName, x: Math.round(centre.x),
                        y: Math.round(centre.y), h: Math.round(item.height) });
        }
        rows.sort((a, b) => a.row - b.row);
        const below = table.mapToGlobal(table.width / 2, table.height - 20);
        return { rows: rows, end: { x: Math.round(below.x), y: Math.round(below.y) } };
    }

    function report() {
        if (columns.count < 2) {
            return;
        }
        const source = fileSource.mapToGlobal(fileSource.width / 2, fileSource.height / 2);
        window.title = JSON.stringify({ A: rowsOf(columns.itemAt(0)), B: rowsOf(columns.itemAt(1)),
                                        files: { x: Math.round(source.x), y: Math.round(source.y),
                                                 action: window.fileSourceAction } });
    }

    // Stands in for a file manager: a drag of two media files as a URI list.
    Rectangle {
        id: fileSource
        x: 0
        y: window.height - 60
        width: 200
        height: 60
        z: 2
        color: "wheat"
        Text {
            anchors.centerIn: parent
            text: "two files"
        }
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction | Qt.MoveAction
        Drag.mimeData: ({ "text/uri-list": "file:///nonexistent/orlamo-drag/x.mp4\r\nfile:///nonexistent/orlamo-drag/y.webm\r\n" })
        Drag.active: sourceArea.drag.active
        Drag.onDragFinished: dropAction => window.fileSourceAction = dropAction
        MouseArea {
            id: sourceArea
            anchors.fill: parent
            drag.target: dragProxy
        }
        Item {
            id: dragProxy
        }
    }

    Row {
        anchors.fill: parent
        spacing: 20
        Repeater {
            id: columns
            model: window.players
            delegate: Playlist {
                required property var modelData
                playerState: modelData
                width: 440
                height: window.height
            }
        }
    }

    Timer {
        interval: 100
        repeat: true
        running: true
        onTriggered: window.report()
    }

    Component.onCompleted: {
        const made = [];
        for (const names of [["a", "b", "c"], ["p", "q"]]) {
            const player = OrlamoState.players.getPlayerById(OrlamoState.players.addPlayer());
            for (const name of names) {
                player.playlist.addFromEntryJson(player.playlist.count, JSON.stringify({
                    displayName: name, loops: 0, metadata: {}, trackNumber: 1,
                    url: "file:///nonexistent/orlamo-drag/" + name + ".mp4" }));
            }
            made.push(player);
        }
        players = made;
    }
}
