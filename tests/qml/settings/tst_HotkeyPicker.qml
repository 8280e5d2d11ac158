import QtQuick
import QtTest
import Orlamo.Main
import Orlamo.Style as Style
import OrlamoTest

Item {
    id: scene
    width: 900
    height: 500

    HotkeySettingsPage {
        id: page
        anchors.fill: parent
        settings: ProgramSettings.hotkeys
        logic: null
    }

    TestCase {
        id: testCase
        name: "HotkeyPicker"
        when: windowShown

        SignalSpy {
            id: triggered
            target: HotkeyManager
            signalName: "emergencyStopSequenceTriggered"
        }
        SignalSpy {
            id: sequenceChanges
            target: HotkeyManager
            signalName: "emergencyStopSequenceChanged"
        }
        SignalSpy {
            id: bindingSelections
            target: testCase.line
            signalName: "newBindingSelected"
        }

        readonly property var line: findChild(page, "emergencyStopKeyLine")
        readonly property var picker: findChild(line, "hotkeyPicker")
        readonly property var keyField: findChild(picker.contentItem, "newHotkeyLabel")

        function okButton() {
            return picker.standardButton(Style.Dialog.Ok);
        }

        function openPicker() {
            mouseClick(findChild(line, "modifyButton"));
            tryCompare(picker, "opened", true, 60000);
        }

        function closePicker(standardButton) {
            mouseClick(picker.standardButton(standardButton));
            tryCompare(picker, "visible", false, 60000);
        }

        function choose(key, modifiers) {
            openPicker();
            keyClick(key, modifiers);
            closePicker(Style.Dialog.Ok);
        }

        function shownBinding() {
            return findChild(line, "currentBindingLabel").text;
        }

        function shownError() {
            const label = findChild(line, "bindingErrorLabel");
            return label.visible ? label.text : "";
        }

        function init() {
            FakeHotkeyDesktop.refused = [];
            HotkeyManager.emergencyStopSequence = "Ctrl+Alt+E";
            triggered.clear();
            sequenceChanges.clear();
            bindingSelections.clear();
        }

        function cleanup() {
            if (picker.visible) {
                closePicker(Style.Dialog.Cancel);
            }
        }

        function test_opensEmpty() {
            openPicker();
            compare(picker.title, "Choose New Hotkey");
            compare(keyField.text, "[None]");
            verify(keyField.font.bold);
            verify(keyField.font.italic);
            compare(okButton().enabled, false);
            verify(keyField.activeFocus);
            // Even right after a combination was chosen at the previous opening.
            keyClick(Qt.Key_F5, Qt.ControlModifier);
            compare(keyField.text, "Ctrl+F5");
            closePicker(Style.Dialog.Cancel);
            openPicker();
            compare(keyField.text, "[None]");
            compare(okButton().enabled, false);
        }

        function test_keyCases_data() {
            const ctrl = Qt.ControlModifier, alt = Qt.AltModifier, shift = Qt.ShiftModifier, meta = Qt.MetaModifier;
            return [
                { tag: "Ctrl+Alt+E", key: Qt.Key_E, modifiers: ctrl | alt, text: "Ctrl+Alt+E", valid: true },
                { tag: "letter alone", key: Qt.Key_Q, modifiers: 0, text: "Q", valid: true },
                { tag: "function key", key: Qt.Key_F12, modifiers: 0, text: "F12", valid: true },
                { tag: "every modifier", key: Qt.Key_F1, modifiers: ctrl | alt | shift | meta,
                  text: "Meta+Ctrl+Alt+Shift+F1", valid: true },
                { tag: "Ctrl alone", key: Qt.Key_Control, modifiers: ctrl, text: "Ctrl+...", valid: false },
                { tag: "Alt alone", key: Qt.Key_Alt, modifiers: alt, text: "Alt+...", valid: false },
                { tag: "Shift alone", key: Qt.Key_Shift, modifiers: shift, text: "Shift+...", valid: false },
                { tag: "Meta alone", key: Qt.Key_Meta, modifiers: meta, text: "Meta+...", valid: false },
                { tag: "Ctrl and Alt held", key: Qt.Key_Alt, modifiers: ctrl | alt, text: "Ctrl+Alt+...", valid: false },
                // Keys that would otherwise close the dialog, press its default button or move the focus.
                { tag: "Escape", key: Qt.Key_Escape, modifiers: 0, text: "Esc", valid: true },
                { tag: "Return", key: Qt.Key_Return, modifiers: 0, text: "Return", valid: true },
                { tag: "Enter", key: Qt.Key_Enter, modifiers: 0, text: "Enter", valid: true },
                { tag: "Tab", key: Qt.Key_Tab, modifiers: 0, text: "Tab", valid: true },
                { tag: "Space", key: Qt.Key_Space, modifiers: 0, text: "Space", valid: true },
                { tag: "Shift+Tab", key: Qt.Key_Backtab, modifiers: shift, text: "Shift+Backtab", valid: true },
            ];
        }

        function test_keyCases(data) {
            openPicker();
            keyPress(data.key, data.modifiers);
            compare(keyField.text, data.text);
            compare(keyField.font.italic, data.text === "[None]");
            compare(okButton().enabled, data.valid);
            compare(picker.opened, true, "the key does not close the picker");
            verify(keyField.activeFocus, "the key does not move the focus");
            // Releases change nothing: the field keeps the last press.
            keyRelease(data.key, data.modifiers);
            compare(keyField.text, data.text);
            compare(okButton().enabled, data.valid);
        }

        // Modifiers pressed one by one, then the key: only the full combination can be confirmed.
        function test_buildingACombination() {
            openPicker();
            keyPress(Qt.Key_Control, Qt.ControlModifier);
            compare(keyField.text, "Ctrl+...");
            compare(okButton().enabled, false);
            keyPress(Qt.Key_Alt, Qt.ControlModifier | Qt.AltModifier);
            compare(keyField.text, "Ctrl+Alt+...");
            compare(okButton().enabled, false);
            keyPress(Qt.Key_E, Qt.ControlModifier | Qt.AltModifier);
            compare(keyField.text, "Ctrl+Alt+E");
            compare(okButton().enabled, true);
            keyRelease(Qt.Key_E, Qt.ControlModifier | Qt.AltModifier);
            keyRelease(Qt.Key_Alt, Qt.ControlModifier);
            keyRelease(Qt.Key_Control, Qt.NoModifier);
            compare(keyField.text, "Ctrl+Alt+E");
            compare(okButton().enabled, true);
        }

        function test_confirmedCombinationIsInForce() {
            choose(Qt.Key_R, Qt.ControlModifier | Qt.AltModifier);
            compare(shownBinding(), "Ctrl+Alt+R");
            compare(FakeHotkeyDesktop.registered, "Ctrl+Alt+R");
            FakeHotkeyDesktop.press();
            tryCompare(triggered, "count", 1, 60000);
        }

        function test_cancelKeepsTheHotkey() {
            openPicker();
            keyClick(Qt.Key_R, Qt.ControlModifier | Qt.AltModifier);
            closePicker(Style.Dialog.Cancel);
            compare(shownBinding(), "Ctrl+Alt+E");
            compare(FakeHotkeyDesktop.registered, "Ctrl+Alt+E");
        }

        // OK can be forced with no full combination; the line ignores it.
        function test_acceptWithoutAKeyChangesNothing() {
            openPicker();
            keyPress(Qt.Key_Control, Qt.ControlModifier);
            picker.accept();
            tryCompare(picker, "visible", false, 60000);
            compare(bindingSelections.count, 0);
            compare(shownBinding(), "Ctrl+Alt+E");
            compare(FakeHotkeyDesktop.registered, "Ctrl+Alt+E");
        }

        function test_sameCombinationChangesNothing() {
            choose(Qt.Key_E, Qt.ControlModifier | Qt.AltModifier);
            compare(bindingSelections.count, 1);
            compare(sequenceChanges.count, 0);
            compare(shownBinding(), "Ctrl+Alt+E");
            compare(FakeHotkeyDesktop.registered, "Ctrl+Alt+E");
        }

        // A refused combination leaves no hotkey registered: the line says so, not the old one.
        function test_refusedCombinationShowsNoneRegistered() {
            FakeHotkeyDesktop.refused = ["Ctrl+Alt+X"];
            choose(Qt.Key_X, Qt.ControlModifier | Qt.AltModifier);
            compare(FakeHotkeyDesktop.registered, "");
            compare(shownBinding(), "[None]");
            verify(shownError().indexOf("Ctrl+Alt+X") >= 0, shownError());
            FakeHotkeyDesktop.press();
            wait(0);
            compare(triggered.count, 0);

            // Choosing it again changes nothing: still nothing registered, and still said so.
            choose(Qt.Key_X, Qt.ControlModifier | Qt.AltModifier);
            compare(shownBinding(), "[None]");

            // A combination that the desktop takes clears the message.
            choose(Qt.Key_T, Qt.ControlModifier | Qt.AltModifier);
            compare(FakeHotkeyDesktop.registered, "Ctrl+Alt+T");
            compare(shownBinding(), "Ctrl+Alt+T");
            compare(shownError(), "");
        }
    }
}
