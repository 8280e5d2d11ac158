import QtQuick
import QtQuick.Layouts
import QtTest
import Orlamo.Main

import "ControlsTestUtils.js" as Utils

// Columns as the dashboard makes them: one frame per row of the players list.
Item {
    id: root
    width: 1600
    height: 800

    property var readyPlayers: []

    RowLayout {
        anchors.fill: parent
        spacing: 1

        Repeater {
            id: columns
            model: OrlamoState.players

            PlayerControlPanelFrame {
                id: frame
                required property PlayerState display
                playerState: display
                Layout.fillHeight: true
                Layout.preferredWidth: 500
                onReadyForWindow: root.readyPlayers.push(frame.playerState.id)
            }
        }
    }

    TestCase {
        name: "PlayerColumns"
        when: windowShown

        function init() {
            root.readyPlayers = [];
            // Resets of the list destroy and rebuild every column: no binding may trip over a
            // player on its way out.
            failOnWarning(/./);
        }

        function cleanup() {
            OrlamoState.players.clearAll();
            wait(0);
        }

        function addPlayers(names) {
            for (const name of names) {
                OrlamoState.players.getPlayerById(OrlamoState.players.addPlayer()).name = name;
            }
            // Clicks must find the columns side by side, as laid out.
            waitForRendering(root);
        }

        function columnTexts() {
            const texts = [];
            for (let i = 0; i < columns.count; ++i) {
                const header = columns.itemAt(i).header;
                const number = Utils.findChild(header, c => c.leftPadding === 10 && c.font && c.font.bold);
                const title = Utils.findChild(header, c => c.elide === Text.ElideMiddle);
                texts.push(number.text + " " + title.text);
            }
            return texts;
        }

        function test_eachColumnIsWiredToItsPlayer() {
            addPlayers(["A"]);
            const frame = columns.itemAt(0);
            const player = frame.playerState;
            compare(frame.header.playerState, player);
            compare(frame.footer.windowState, player.window);
            verify(frame.header.height > 0 && frame.footer.height > 0);
            verify(frame.header.y + frame.header.height <= frame.footer.y);
            compare(root.readyPlayers, [player.id]);
        }

        function test_removePlayerRenumbersTheRest() {
            addPlayers(["A", "B", "C"]);
            root.readyPlayers = [];
            const removed = columns.itemAt(1).playerState.id;
            mouseClick(Utils.button(columns.itemAt(1).header, "Remove Player"));
            compare(OrlamoState.players.getPlayerById(removed), null);
            compare(columns.count, 2);
            compare(columnTexts(), ["1 A", "2 C"]);
            // Rebuilt columns ask again; the dashboard gives a window only to players without one.
            compare(root.readyPlayers.length, 2);
        }

        function test_clonePlayerAddsALastColumn() {
            addPlayers(["A", "B"]);
            const original = columns.itemAt(0).playerState;
            original.volume = 0.3;
            original.window.opacity = 0.9;
            mouseClick(Utils.button(columns.itemAt(0).header, "Clone Player"));
            compare(columns.count, 3);
            compare(columnTexts(), ["1 A", "2 B", "3 A (Copy)"]);
            const copy = columns.itemAt(2).playerState;
            verify(copy.id !== original.id);
            compare(copy.volume, 0.3);
            compare(copy.window.opacity, 0.9);
            compare(root.readyPlayers[root.readyPlayers.length - 1], copy.id);
        }

        function test_clearingAllPlayersRemovesEveryColumn() {
            addPlayers(["A", "B", "C"]);
            OrlamoState.players.clearAll();
            compare(columns.count, 0);
            // Let the players and their columns go.
            wait(0);
            compare(OrlamoState.players.count, 0);
            addPlayers(["D"]);
            compare(columnTexts(), ["1 D"]);
        }

        function test_removingAnotherPlayerEndsRenaming() {
            addPlayers(["A", "B"]);
            mouseClick(Utils.button(columns.itemAt(0).header, "Rename"));
            keyClick("Z");
            verify(columns.itemAt(0).header.editingName);
            mouseClick(Utils.button(columns.itemAt(1).header, "Remove Player"));
            // The reset rebuilt the column: it shows the unchanged name again.
            compare(columns.count, 1);
            verify(!columns.itemAt(0).header.editingName);
            compare(columnTexts(), ["1 A"]);
        }
    }
}
