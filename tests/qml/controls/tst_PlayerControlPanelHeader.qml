import QtQuick
import QtTest
import Orlamo.Main

import "ControlsTestUtils.js" as Utils

Item {
    id: root
    width: 600
    height: 100

    Component {
        id: headerComponent
        PlayerControlPanelHeader {
            width: 600
        }
    }

    SignalSpy {
        id: nameSpy
        signalName: "nameChanged"
    }

    TestCase {
        name: "PlayerControlPanelHeader"
        when: windowShown

        property var player: null
        property var header: null

        function init() {
            player = OrlamoState.players.getPlayerById(OrlamoState.players.addPlayer());
            header = headerComponent.createObject(root, { playerState: player });
            nameSpy.target = player;
            nameSpy.clear();
        }

        // The header goes first, so no binding of it sees its player vanish.
        function cleanup() {
            header.destroy();
            header = null;
            wait(0);
            OrlamoState.players.clearAll();
            player = null;
        }

        function editor() {
            return Utils.findChild(header, c => c.validator !== undefined && c.acceptableInput !== undefined);
        }

        function titleLabel() {
            return Utils.findChild(header, c => c.elide === Text.ElideMiddle);
        }

        function typeText(text) {
            for (const c of text) {
                keyClick(c === " " ? Qt.Key_Space : c);
            }
        }

        function startRenaming() {
            mouseClick(Utils.button(header, "Rename"));
            verify(header.editingName);
            tryVerify(() => editor().activeFocus);
            // The row lays out the buttons it now shows when polished; a click before that lands
            // where they were.
            const done = Utils.button(header, "Done");
            tryVerify(() => !isPolishScheduled(done.parent) && done.width > 0);
        }

        function test_newPlayerShowsItsNumberAndDefaultName() {
            compare(player.index, 1);
            const numberLabel = Utils.findChild(header, c => c.text === "1" && c.font && c.font.bold);
            verify(numberLabel);
            compare(titleLabel().text, "Player " + player.id);
            verify(titleLabel().visible);
        }

        function test_renamingShowsTheWholeOldNameSelected() {
            player.name = "Stage Left";
            startRenaming();
            const box = editor();
            verify(box.visible);
            compare(box.text, "Stage Left");
            compare(box.selectedText, "Stage Left");
            for (const hidden of ["Rename", "Remove Player", "Clone Player"]) {
                verify(!Utils.button(header, hidden).visible, hidden);
            }
            verify(Utils.button(header, "Done").visible);
            verify(Utils.button(header, "Cancel").visible);
            verify(!titleLabel().visible);

            typeText("Back");
            compare(box.text, "Back");
            compare(player.name, "Stage Left");
        }

        function test_acceptedName_data() {
            return [
                { tag: "blanks around are trimmed (Return)", typed: "  Alpha  ", accept: "return", name: "Alpha", renames: 1 },
                { tag: "inner blanks stay (Enter)", typed: " Big  Screen ", accept: "enter", name: "Big  Screen", renames: 1 },
                { tag: "plain name (Done)", typed: "Beta", accept: "done", name: "Beta", renames: 1 },
                { tag: "same name", typed: "Stage", accept: "return", name: "Stage", renames: 0 },
                { tag: "same name with blanks", typed: "   Stage ", accept: "done", name: "Stage", renames: 0 },
            ];
        }

        function test_acceptedName(data) {
            player.name = "Stage";
            nameSpy.clear();
            startRenaming();
            typeText(data.typed);
            compare(editor().text, data.typed);
            verify(Utils.button(header, "Done").enabled);
            if (data.accept === "return") {
                keyClick(Qt.Key_Return);
            } else if (data.accept === "enter") {
                keyClick(Qt.Key_Enter);
            } else {
                mouseClick(Utils.button(header, "Done"));
            }
            verify(!header.editingName);
            compare(player.name, data.name);
            compare(nameSpy.count, data.renames);
            compare(titleLabel().text, data.name);
            verify(titleLabel().visible);
        }

        function test_blankNameIsNotAccepted_data() {
            return [
                { tag: "empty", typed: "" },
                { tag: "blanks", typed: "   " },
            ];
        }

        function test_blankNameIsNotAccepted(data) {
            player.name = "Stage";
            nameSpy.clear();
            startRenaming();
            keyClick(Qt.Key_Backspace);
            typeText(data.typed);
            compare(editor().text, data.typed);
            const done = Utils.button(header, "Done");
            verify(!done.enabled);
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Enter);
            mouseClick(done);
            verify(header.editingName);
            compare(player.name, "Stage");
            compare(nameSpy.count, 0);

            // A visible character makes it acceptable again.
            typeText("x");
            verify(done.enabled);
        }

        function test_cancelKeepsTheName() {
            player.name = "Stage";
            nameSpy.clear();
            startRenaming();
            typeText("Other");
            mouseClick(Utils.button(header, "Cancel"));
            verify(!header.editingName);
            compare(player.name, "Stage");
            compare(nameSpy.count, 0);
            compare(titleLabel().text, "Stage");
        }

        function test_renamingAgainStartsFromTheCurrentName() {
            startRenaming();
            typeText("First");
            keyClick(Qt.Key_Return);
            startRenaming();
            compare(editor().text, "First");
            compare(editor().selectedText, "First");
        }

        function test_emptyNameShowsTheDefaultAndRenamingStartsFromIt() {
            player.name = "";
            compare(titleLabel().text, "Player " + player.id);
            startRenaming();
            compare(editor().text, "Player " + player.id);
            // Accepting the shown default stores nothing: it is only the display name.
            keyClick(Qt.Key_Return);
            compare(player.name, "");
        }
    }
}
