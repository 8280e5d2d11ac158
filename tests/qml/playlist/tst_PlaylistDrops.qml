import QtQuick
import QtTest
import Orlamo.Main

import "Fixtures.js" as Fixtures

// Drops on a playlist view, with drop events made by hand: what enters the playlist, what the
// source is told, and what a dragged row does once its drag has ended.
Item {
    id: root
    width: 500
    height: 600

    readonly property string entryFormat: "application/orlamo-playlist-entry"

    FakeScanner {
        id: scanner
    }

    Component {
        id: playlistView
        Playlist {
            width: 240
            height: 600
            metadataScanner: scanner
        }
    }

    Rectangle {
        id: dragger
        width: 4
        height: 4
        Drag.dragType: Drag.Internal
        Drag.keys: ["text/uri-list"]
        Drag.hotSpot.x: 2
        Drag.hotSpot.y: 2
    }

    TestCase {
        name: "PlaylistDrops"
        when: windowShown
        visible: true

        function newPlayer(names) {
            const players = OrlamoState.players;
            const player = players.getPlayerById(players.addPlayer());
            for (const name of names) {
                player.playlist.addFromEntryJson(player.playlist.count, Fixtures.entryRecord(Fixtures.fileUrl(name + ".mp4"), name, 0));
            }
            return player;
        }

        property var views: []

        function showView(player, x) {
            const view = playlistView.createObject(root, { playerState: player, x: x === undefined ? 0 : x });
            verify(view);
            views.push(view);
            waitForRendering(view);
            return view;
        }

        function delegateAt(view, row) {
            const table = view.logic.tableRef;
            const items = table.contentItem.children;
            for (let i = 0; i < items.length; ++i) {
                const item = items[i];
                if (item.row === row && item.display !== undefined) {
                    return item;
                }
            }
            return null;
        }

        function cleanup() {
            dragger.Drag.active = false;
            // The views go first, as the dashboard's columns do when the players list is reset.
            for (const view of views) {
                view.destroy();
            }
            views = [];
            wait(0);
            OrlamoState.players.clearAll();
            scanner.reset();
        }

        function test_dropEvent_data() {
            const entry = Fixtures.entryRecord(Fixtures.fileUrl("x.mp4"), "x", 2, { TrackLength: "5000" });
            const uris = [Fixtures.fileUrl("u1.mp4"), Fixtures.fileUrl("u2.webm")];
            return [
                { tag: "entry format wins over URLs", formats: ["text/uri-list", root.entryFormat],
                  data: { [root.entryFormat]: entry }, urls: uris, row: 1, proposed: Qt.MoveAction,
                  names: ["a", "x", "b", "c"], accepted: true, action: Qt.MoveAction },
                { tag: "entry copied", formats: [root.entryFormat], data: { [root.entryFormat]: entry }, row: 0,
                  proposed: Qt.CopyAction, names: ["x", "a", "b", "c"], accepted: true, action: Qt.CopyAction },
                { tag: "entry appended", formats: [root.entryFormat], data: { [root.entryFormat]: entry }, row: 3,
                  proposed: Qt.MoveAction, names: ["a", "b", "c", "x"], accepted: true, action: Qt.MoveAction },
                { tag: "URLs inserted in order, source told nothing happened", formats: ["text/uri-list"], data: {},
                  urls: uris, row: 2, proposed: Qt.MoveAction, names: ["a", "b", "u1", "u2", "c"], accepted: true,
                  action: Qt.IgnoreAction },
                { tag: "unsupported URL among others", formats: ["text/uri-list"], data: {},
                  urls: [Fixtures.fileUrl("notes.txt"), Fixtures.fileUrl("u1.mp4")], row: 3, proposed: Qt.CopyAction,
                  names: ["a", "b", "c", "u1"], accepted: true, action: Qt.IgnoreAction },
                { tag: "record that is no JSON", formats: [root.entryFormat], data: { [root.entryFormat]: "{\"url\": " },
                  row: 1, proposed: Qt.MoveAction, names: ["a", "b", "c"], accepted: false },
                { tag: "record without a URL", formats: [root.entryFormat],
                  data: { [root.entryFormat]: JSON.stringify({ displayName: "y", loops: 0, metadata: {}, trackNumber: 1 }) },
                  row: 1, proposed: Qt.MoveAction, names: ["a", "b", "c"], accepted: false },
                { tag: "record with negative loops", formats: [root.entryFormat],
                  data: { [root.entryFormat]: Fixtures.entryRecord(Fixtures.fileUrl("y.mp4"), "y", -1) },
                  row: 1, proposed: Qt.MoveAction, names: ["a", "b", "c"], accepted: false },
                { tag: "another program's player id", formats: [root.entryFormat],
                  data: { [root.entryFormat]: "{\n  \"id\": 3\n}" }, urls: uris,
                  row: 1, proposed: Qt.MoveAction, names: ["a", "b", "c"], accepted: false },
                { tag: "empty record", formats: [root.entryFormat], data: { [root.entryFormat]: "" },
                  row: 0, proposed: Qt.MoveAction, names: ["a", "b", "c"], accepted: false },
                { tag: "neither entry nor URLs", formats: ["text/plain"], data: { "text/plain": "hello" },
                  row: 0, proposed: Qt.CopyAction, names: ["a", "b", "c"], accepted: false },
            ];
        }

        function test_dropEvent(data) {
            const player = newPlayer(["a", "b", "c"]);
            const view = showView(player);
            player.playlist.dropTargetRow = 2;
            const event = Fixtures.drop(data.formats, data.data, data.urls, data.proposed);
            view.logic.onFilesDropped(event, data.row);
            compare(Fixtures.names(player.playlist), data.names);
            compare(event.accepted, data.accepted);
            if (data.accepted) {
                compare(event.action, data.action);
            }
            compare(player.playlist.dropTargetRow, -1, "every drop hides the markers");
        }

        function test_droppedEntryKeepsItsRecord() {
            const player = newPlayer(["a"]);
            const view = showView(player);
            const event = Fixtures.drop([root.entryFormat],
                                        { [root.entryFormat]: Fixtures.entryRecord(Fixtures.fileUrl("x.mp4"), "Shown name", 3, { TrackLength: "65000" }) });
            view.logic.onFilesDropped(event, 0);
            const entry = player.playlist.data(player.playlist.index(0, 0));
            compare(entry.displayName, "Shown name");
            compare(entry.loops, 3);
            compare(entry.time, "00:01:05");
            compare(entry.trackNumber, 1);
            compare(player.playlist.data(player.playlist.index(1, 0)).trackNumber, 2);
            compare(player.playlist.playingIndex, -1);
        }

        // The target takes the record, then the source row hears the action of the drop.
        function test_dragOfARow_data() {
            return [
                { tag: "move onto its own upper half", toOther: false, from: 1, to: 1, action: Qt.MoveAction,
                  source: ["a", "b", "c"] },
                { tag: "move onto its own lower half", toOther: false, from: 1, to: 2, action: Qt.MoveAction,
                  source: ["a", "b", "c"] },
                { tag: "move down within the playlist", toOther: false, from: 0, to: 3, action: Qt.MoveAction,
                  source: ["b", "c", "a"] },
                { tag: "move up within the playlist", toOther: false, from: 2, to: 0, action: Qt.MoveAction,
                  source: ["c", "a", "b"] },
                { tag: "copy within the playlist", toOther: false, from: 1, to: 2, action: Qt.CopyAction,
                  source: ["a", "b", "b", "c"] },
                { tag: "move to another playlist", toOther: true, from: 0, to: 1, action: Qt.MoveAction,
                  source: ["b", "c"], other: ["p", "a", "q"] },
                { tag: "copy to another playlist", toOther: true, from: 2, to: 0, action: Qt.CopyAction,
                  source: ["a", "b", "c"], other: ["c", "p", "q"] },
            ];
        }

        function test_dragOfARow(data) {
            const source = newPlayer(["a", "b", "c"]);
            const other = newPlayer(["p", "q"]);
            const sourceView = showView(source, 0);
            const otherView = showView(other, 250);
            const dragged = delegateAt(sourceView, data.from);
            verify(dragged);
            const target = data.toOther ? otherView : sourceView;
            const event = Fixtures.drop(["text/uri-list", root.entryFormat], { [root.entryFormat]: dragged.display.json },
                                        [String(dragged.display.url)], data.action);
            target.logic.onFilesDropped(event, data.to);
            verify(event.accepted);
            dragged.rowLogic.onDragFinished(event.action);
            compare(Fixtures.names(source.playlist), data.source);
            if (data.toOther) {
                compare(Fixtures.names(other.playlist), data.other);
            }
            for (let row = 0; row < source.playlist.count; ++row) {
                compare(source.playlist.data(source.playlist.index(row, 0)).trackNumber, row + 1);
            }
        }

        function test_refusedOrIgnoredDragLeavesTheSource_data() {
            return [
                { tag: "refused", action: Qt.IgnoreAction },
                { tag: "copied by another program", action: Qt.CopyAction },
            ];
        }

        function test_refusedOrIgnoredDragLeavesTheSource(data) {
            const source = newPlayer(["a", "b"]);
            const view = showView(source);
            delegateAt(view, 0).rowLogic.onDragFinished(data.action);
            compare(Fixtures.names(source.playlist), ["a", "b"]);
        }

        function test_moveOfThePlayingEntryLeavesNothingPlaying() {
            const source = newPlayer(["a", "b", "c"]);
            const view = showView(source);
            source.playlist.playingIndex = 1;
            const dragged = delegateAt(view, 1);
            const event = Fixtures.drop([root.entryFormat], { [root.entryFormat]: dragged.display.json }, [], Qt.MoveAction);
            view.logic.onFilesDropped(event, 0);
            dragged.rowLogic.onDragFinished(event.action);
            compare(Fixtures.names(source.playlist), ["b", "a", "c"]);
            compare(source.playlist.playingIndex, -1);
        }

        // Where a drag over a row would insert, by the place of the pointer: the halves of the
        // rows, and the strips at the row's sides that belong to the list's end.
        function test_hoverAndDropPlaces_data() {
            return [
                { tag: "upper half of the first row", row: 0, dx: 0.5, dy: 0.25, marker: 0, dropRow: 0 },
                { tag: "lower half of the first row", row: 0, dx: 0.5, dy: 0.75, marker: 1, dropRow: 1 },
                { tag: "upper half of the second row", row: 1, dx: 0.5, dy: 0.25, marker: 1, dropRow: 1 },
                { tag: "lower half of the last row", row: 2, dx: 0.5, dy: 0.75, marker: 3, dropRow: 3 },
                { tag: "left edge strip", row: 1, px: 2, dy: 0.5, marker: -1, dropRow: 3, end: true },
                { tag: "right edge strip", row: 1, px: -2, dy: 0.5, marker: -1, dropRow: 3, end: true },
                { tag: "below the last row", row: 2, dx: 0.5, dy: 3, marker: -1, dropRow: 3, end: true },
            ];
        }

        function test_hoverAndDropPlaces(data) {
            const player = newPlayer(["a", "b", "c"]);
            const view = showView(player);
            const rowItem = delegateAt(view, data.row);
            verify(rowItem);
            const x = data.px === undefined ? rowItem.width * data.dx : (data.px > 0 ? data.px : rowItem.width + data.px);
            const point = rowItem.mapToItem(root, x, rowItem.height * data.dy);
            const dropped = [];
            view.logic.onFilesDropped = (event, row) => dropped.push(row);
            dragger.x = point.x - 2;
            dragger.y = point.y - 2;
            dragger.Drag.active = true;
            compare(player.playlist.dropTargetRow, data.marker);
            compare(findChild(view, "endOfPlaylistTarget").containsDrag, data.end === true);
            dragger.Drag.drop();
            compare(dropped, [data.dropRow]);
        }

        function test_leavingARowHidesItsMarker() {
            const player = newPlayer(["a", "b"]);
            const view = showView(player);
            const rowItem = delegateAt(view, 0);
            const inside = rowItem.mapToItem(root, rowItem.width / 2, rowItem.height * 0.75);
            dragger.x = inside.x - 2;
            dragger.y = inside.y - 2;
            dragger.Drag.active = true;
            compare(player.playlist.dropTargetRow, 1);
            dragger.x = 480;
            dragger.y = 580;
            tryCompare(player.playlist, "dropTargetRow", -1);
        }
    }
}
