import QtQuick
import QtTest
import QtQuick.Dialogs
import Orlamo.Main

import "Fixtures.js" as Fixtures

// The playlist view as a user meets it: its dialog, keys, rows and loop buttons.
Item {
    id: root
    width: 600
    height: 600

    FakeScanner {
        id: scanner
    }

    Component {
        id: playlistView
        Playlist {
            width: 500
            height: 600
            metadataScanner: scanner
        }
    }

    // Takes the key presses that the view leaves alone.
    FocusScope {
        id: keySink
        anchors.fill: parent
        property var unhandled: []
        Keys.onPressed: event => unhandled.push(event.key)
    }

    TestCase {
        name: "PlaylistView"
        when: windowShown
        visible: true

        property var views: []

        function newPlayer(count) {
            const players = OrlamoState.players;
            const player = players.getPlayerById(players.addPlayer());
            for (let i = 0; i < count; ++i) {
                player.playlist.addFromEntryJson(i, Fixtures.entryRecord(Fixtures.fileUrl("e" + i + ".mp4"), "e" + i, 0));
            }
            return player;
        }

        function showView(player) {
            const view = playlistView.createObject(keySink, { playerState: player });
            verify(view);
            views.push(view);
            waitForRendering(view);
            return view;
        }

        function rowItem(view, row) {
            const items = view.logic.tableRef.contentItem.children;
            for (let i = 0; i < items.length; ++i) {
                if (items[i].row === row && items[i].display !== undefined) {
                    return items[i];
                }
            }
            return null;
        }

        function cleanup() {
            for (const view of views) {
                view.destroy();
            }
            views = [];
            wait(0);
            OrlamoState.players.clearAll();
            scanner.reset();
            keySink.unhandled = [];
        }

        function test_fileDialog() {
            const view = showView(newPlayer(0));
            const dialog = findChild(view, "addFilesToPlaylistDialog");
            verify(dialog);
            compare(dialog.title, "Add Files to Playlist");
            compare(dialog.fileMode, FileDialog.OpenFiles);
            compare(dialog.nameFilters, ["Playable Files (*.mp4 *.m4v *.mov *.webm *.avi *.gif *.webp *.f4v *.m3u)",
                                         "All Files (*)"]);
        }

        function test_filesFromTheDialog_data() {
            return [
                { tag: "inserted before the selected row, which stays selected", selected: 3,
                  names: ["e0", "e1", "e2", "x", "y", "e3", "e4"], selectedAfter: 5 },
                { tag: "appended without a selection", selected: -1,
                  names: ["e0", "e1", "e2", "e3", "e4", "x", "y"], selectedAfter: -1 },
            ];
        }

        function test_filesFromTheDialog(data) {
            const player = newPlayer(5);
            const view = showView(player);
            player.playlist.selectedIndex = data.selected;
            // A name typed into the dialog comes back as a bare path.
            view.logic.onAddFilesToPlayDialogAccepted([Fixtures.fileUrl("x.mp4"), "/nonexistent/orlamo-test/y.webm"]);
            compare(Fixtures.names(player.playlist), data.names);
            compare(player.playlist.selectedIndex, data.selectedAfter);
        }

        function test_droppedFilesFoldersAndPlaylists() {
            const player = newPlayer(1);
            const view = showView(player);
            const event = Fixtures.drop(["text/uri-list"], {},
                                        [Qt.resolvedUrl("data/folder"), Fixtures.fileUrl("a.mp4"),
                                         Qt.resolvedUrl("data/list.m3u"), Fixtures.fileUrl("b.gif")]);
            view.logic.onFilesDropped(event, 0);
            // A folder is no media file and adds nothing; the playlist file adds its lines.
            compare(Fixtures.names(player.playlist), ["a", "First", "second", "b", "e0"]);
            compare(event.action, Qt.IgnoreAction);
        }

        function test_keys_data() {
            return [
                { tag: "Up on an empty playlist", count: 0, selected: -1, key: Qt.Key_Up, selectedAfter: -1 },
                { tag: "Down on an empty playlist", count: 0, selected: -1, key: Qt.Key_Down, selectedAfter: -1 },
                { tag: "Return on an empty playlist", count: 0, selected: -1, key: Qt.Key_Return, selectedAfter: -1,
                  playingAfter: -1 },
                { tag: "Delete on an empty playlist", count: 0, selected: -1, key: Qt.Key_Delete, selectedAfter: -1,
                  countAfter: 0 },
                { tag: "Up without a selection", count: 3, selected: -1, key: Qt.Key_Up, selectedAfter: 0 },
                { tag: "Down without a selection", count: 3, selected: -1, key: Qt.Key_Down, selectedAfter: 0 },
                { tag: "Up on the first row", count: 3, selected: 0, key: Qt.Key_Up, selectedAfter: 0 },
                { tag: "Down on the last row", count: 3, selected: 2, key: Qt.Key_Down, selectedAfter: 2 },
                { tag: "Down", count: 3, selected: 0, key: Qt.Key_Down, selectedAfter: 1 },
                { tag: "Up", count: 3, selected: 2, key: Qt.Key_Up, selectedAfter: 1 },
                { tag: "Return plays the selected row", count: 3, selected: 1, key: Qt.Key_Return, selectedAfter: 1,
                  playingAfter: 1, history: true },
                { tag: "Enter plays the selected row", count: 3, selected: 2, key: Qt.Key_Enter, selectedAfter: 2,
                  playingAfter: 2, history: true },
                { tag: "Return without a selection", count: 3, selected: -1, key: Qt.Key_Return, selectedAfter: -1,
                  playingAfter: -1, history: false },
                { tag: "Delete removes the selected row", count: 3, selected: 1, key: Qt.Key_Delete,
                  selectedAfter: -1, countAfter: 2 },
                { tag: "Delete without a selection", count: 3, selected: -1, key: Qt.Key_Delete, selectedAfter: -1,
                  countAfter: 3 },
            ];
        }

        function test_keys(data) {
            const player = newPlayer(data.count);
            const view = showView(player);
            player.playlist.selectedIndex = data.selected;
            view.logic.tableRef.forceActiveFocus();
            keyClick(data.key);
            compare(player.playlist.selectedIndex, data.selectedAfter);
            if (data.playingAfter !== undefined) {
                compare(player.playlist.playingIndex, data.playingAfter);
            }
            if (data.history !== undefined) {
                compare(player.playlist.history.hasPreviousEntries, data.history);
            }
            if (data.countAfter !== undefined) {
                compare(player.playlist.count, data.countAfter);
            }
            compare(keySink.unhandled, [], "keys of the table are consumed");
        }

        function test_keysOutsideTheTableGoOn() {
            const view = showView(newPlayer(2));
            view.logic.tableRef.forceActiveFocus();
            keyClick(Qt.Key_A);
            compare(keySink.unhandled, [Qt.Key_A]);
        }

        function test_removeButton() {
            const player = newPlayer(2);
            const view = showView(player);
            const button = findChild(view, "removeSelectedFilesFromPlaylistButton");
            verify(!button.enabled);
            player.playlist.selectedIndex = 0;
            verify(button.enabled);
            mouseClick(button);
            compare(Fixtures.names(player.playlist), ["e1"]);
            verify(!button.enabled);
        }

        function test_space_data() {
            return [
                { tag: "while playing: pause", playing: true, paused: false, playingIntents: [], pausedIntents: [true] },
                { tag: "while paused: resume", playing: true, paused: true, playingIntents: [], pausedIntents: [false] },
                { tag: "while stopped: play", playing: false, paused: false, playingIntents: [true], pausedIntents: [] },
            ];
        }

        function test_space(data) {
            const player = newPlayer(1);
            const view = showView(player);
            player.nowPlaying.playing = data.playing;
            player.nowPlaying.paused = data.paused;
            const playingIntents = [];
            const pausedIntents = [];
            const onPlaying = value => playingIntents.push(value);
            const onPaused = value => pausedIntents.push(value);
            player.nowPlaying.playingChanging.connect(onPlaying);
            player.nowPlaying.pausedChanging.connect(onPaused);
            view.logic.tableRef.forceActiveFocus();
            keyClick(Qt.Key_Space);
            player.nowPlaying.playingChanging.disconnect(onPlaying);
            player.nowPlaying.pausedChanging.disconnect(onPaused);
            compare(playingIntents, data.playingIntents);
            compare(pausedIntents, data.pausedIntents);
            compare(keySink.unhandled, []);
        }

        function test_rowTexts() {
            const player = newPlayer(42);
            player.playlist.addFromEntryJson(0, Fixtures.entryRecord("", "no path", 0, { TrackLength: "3723000" }));
            const view = showView(player);
            compare(findChild(rowItem(view, 6), "trackNumberLabel").text, "<pre> 7</pre>");
            view.logic.tableRef.positionViewAtEnd();
            waitForRendering(view);
            compare(findChild(rowItem(view, 42), "trackNumberLabel").text, "<pre>43</pre>");
            view.logic.tableRef.positionViewAtBeginning();
            waitForRendering(view);
            const first = rowItem(view, 0);
            compare(findChild(first, "pathLabel").text, "-");
            compare(findChild(first, "timeLabel").text, "01:02:03");
            compare(findChild(rowItem(view, 1), "timeLabel").text, "-");
            compare(findChild(rowItem(view, 1), "titleLabel").text, "e0");
        }

        function test_playingRowIsBoldAndSelectedRowHighlighted() {
            const player = newPlayer(4);
            const view = showView(player);
            player.playlist.playingIndex = 2;
            player.playlist.selectedIndex = 1;
            const playing = rowItem(view, 2);
            for (const name of ["trackNumberLabel", "titleLabel", "pathLabel", "timeLabel"]) {
                verify(findChild(playing, name).font.bold, name);
                verify(!findChild(rowItem(view, 3), name).font.bold, name);
            }
            verify(!findChild(playing, "loopsLabel").font.bold);
            const palette = view.logic.tableRef.palette;
            verify(Qt.colorEqual(rowItem(view, 1).background.color, palette.highlight));
            verify(Qt.colorEqual(rowItem(view, 0).background.color, Qt.lighter(palette.base, 1.125)));
            verify(Qt.colorEqual(rowItem(view, 3).background.color, Qt.darker(palette.base, 1.125)));
            verify(!Qt.colorEqual(rowItem(view, 0).background.color, rowItem(view, 3).background.color));
        }

        function test_clicksOnARow() {
            const player = newPlayer(3);
            const view = showView(player);
            const row = rowItem(view, 1);
            mouseClick(findChild(row, "titleLabel"));
            compare(player.playlist.selectedIndex, 1);
            compare(player.playlist.playingIndex, -1);
            mouseDoubleClickSequence(findChild(rowItem(view, 2), "titleLabel"));
            compare(player.playlist.selectedIndex, 2);
            compare(player.playlist.playingIndex, 2);
            verify(player.playlist.history.hasPreviousEntries);
        }

        function test_loopControl() {
            const player = newPlayer(3);
            const view = showView(player);
            const row = rowItem(view, 1);
            const control = findChild(row, "loopControl");
            const decrease = findChild(row, "decreaseLoopsButton");
            const increase = findChild(row, "increaseLoopsButton");
            const label = findChild(row, "loopsLabel");
            verify(!decrease.visible);
            verify(!increase.visible);

            // Beside the buttons, on the count, clicks go on to the row.
            mouseClick(label);
            compare(player.playlist.selectedIndex, 1);
            mouseDoubleClickSequence(label);
            compare(player.playlist.playingIndex, 1);
            compare(row.display.loops, 0);

            mouseMove(control, 2, control.height / 2);
            tryVerify(() => increase.visible && decrease.visible);
            // The buttons take their places in the next layout pass.
            waitForRendering(view);
            verify(!decrease.item.enabled);
            player.playlist.selectedIndex = -1;
            wait(Qt.styleHints.mouseDoubleClickInterval + 50);

            mouseClick(increase);
            compare(row.display.loops, 1);
            compare(label.text, "<pre>1</pre>");
            verify(decrease.item.enabled);
            compare(player.playlist.selectedIndex, -1, "a loop button does not select the row");

            mousePress(increase);
            tryVerify(() => row.display.loops >= 4, 10000, "holding the button keeps counting");
            mouseRelease(increase);
            const held = row.display.loops;
            wait(Qt.styleHints.mouseDoubleClickInterval + 50);
            mouseClick(decrease);
            compare(row.display.loops, held - 1);

            mouseMove(view, view.width / 2, view.height - 5);
            tryVerify(() => !increase.visible && !decrease.visible);
        }
    }
}
