import QtQuick
import QtTest
import Orlamo.Main
import Orlamo.Style as Style
import OrlamoTest

Item {
    id: scene
    width: 1000
    height: 700

    SettingsWindow {
        id: dialog
        // Grey, so that the dimming shows: black text stays black.
        palette.text: "#808080"
    }

    // Answers the settings as the dashboard window does: it saves on the dialog's OK and puts
    // the stored hotkey back in force whenever the store is read.
    Connections {
        target: ProgramSettings

        function onSyncSettings() {
            ProgramSettings.hotkeys.emergencyStop = HotkeyManager.emergencyStopSequence;
            ProgramSettings.writeSettings();
        }

        function onSettingsLoaded() {
            HotkeyManager.emergencyStopSequence = ProgramSettings.hotkeys.emergencyStop;
        }
    }

    TestCase {
        name: "SettingsWindow"
        when: windowShown

        readonly property GeneralSettings general: ProgramSettings.general
        readonly property url someFolder: "file:///tmp"

        function control(name) {
            const item = findChild(dialog.contentItem, name);
            verify(item, "no control " + name);
            return item;
        }

        function openDialog() {
            dialog.open();
            tryCompare(dialog, "opened", true, 60000);
        }

        function press(standardButton) {
            mouseClick(dialog.standardButton(standardButton));
            tryCompare(dialog, "visible", false, 60000);
        }

        // Chooses a combination in the picker of the emergency-stop line and confirms it.
        function chooseHotkey(key, modifiers) {
            const line = control("emergencyStopKeyLine");
            const picker = findChild(line, "hotkeyPicker");
            mouseClick(findChild(line, "modifyButton"));
            tryCompare(picker, "opened", true, 60000);
            keyClick(key, modifiers);
            mouseClick(picker.standardButton(Style.Dialog.Ok));
            tryCompare(picker, "visible", false, 60000);
        }

        function initTestCase() {
            // As the dashboard does at start: the stored hotkey is put in force.
            HotkeyManager.emergencyStopSequence = ProgramSettings.hotkeys.emergencyStop;
            compare(FakeHotkeyDesktop.registered, "Ctrl+Alt+E");
        }

        // Every test starts from the compiled-in defaults, stored.
        function init() {
            FakeHotkeyDesktop.refused = [];
            general.maxOpacity = 0.75;
            general.loggingEnabled = false;
            general.loggingDirectory = "";
            ProgramSettings.hotkeys.emergencyStop = "Ctrl+Alt+E";
            HotkeyManager.emergencyStopSequence = "Ctrl+Alt+E";
            ProgramSettings.writeSettings();
        }

        function cleanup() {
            if (dialog.visible) {
                press(Style.Dialog.Cancel);
            }
        }

        function test_escapeAndClicksOutsideLeaveItOpen() {
            openDialog();
            keyClick(Qt.Key_Escape);
            mouseClick(scene, 5, 5);
            mouseClick(scene, scene.width - 5, scene.height - 5);
            compare(dialog.opened, true);
            press(Style.Dialog.Ok);
            compare(dialog.opened, false);
        }

        function test_tabsShowTheirPages() {
            openDialog();
            const stack = control("generalSettingsPage").parent;
            mouseClick(control("hotkeysTab"));
            compare(stack.currentIndex, 1);
            verify(control("hotkeySettingsPage").visible);
            mouseClick(control("generalTab"));
            compare(stack.currentIndex, 0);
            verify(control("generalSettingsPage").visible);
        }

        // Each edit is made through the dialog's own controls and is live at once.
        readonly property var edits: [
            {
                tag: "opacity cap",
                edit: () => {
                    mouseClick(control("generalTab"));
                    const slider = control("opacitySlider");
                    slider.forceActiveFocus();
                    keyClick(Qt.Key_Right);
                    keyClick(Qt.Key_Right);
                },
                read: () => general.maxOpacity.toFixed(2),
                stored: "0.75",
                edited: "0.77",
            },
            {
                tag: "file logging",
                edit: () => {
                    mouseClick(control("generalTab"));
                    mouseClick(control("loggingEnabledSwitch"));
                },
                read: () => general.loggingEnabled,
                stored: false,
                edited: true,
            },
            {
                tag: "logging directory cleared",
                setUp: () => {
                    general.loggingDirectory = someFolder;
                    ProgramSettings.writeSettings();
                },
                edit: () => {
                    mouseClick(control("generalTab"));
                    mouseClick(control("loggingDirectoryClearButton"));
                },
                read: () => general.loggingDirectorySet ? String(general.loggingDirectory) : "unset",
                stored: "file:///tmp",
                edited: "unset",
            },
            {
                tag: "emergency stop hotkey",
                edit: () => {
                    mouseClick(control("hotkeysTab"));
                    chooseHotkey(Qt.Key_R, Qt.ControlModifier | Qt.AltModifier);
                },
                read: () => [control("emergencyStopKeyLine").currentBinding, FakeHotkeyDesktop.registered].join(" "),
                stored: "Ctrl+Alt+E Ctrl+Alt+E",
                edited: "Ctrl+Alt+R Ctrl+Alt+R",
            },
        ]

        function test_cancelRevertsTheEdit_data() {
            return edits;
        }

        function test_cancelRevertsTheEdit(data) {
            if (data.setUp) {
                data.setUp();
            }
            openDialog();
            data.edit();
            compare(data.read(), data.edited, "the edit is live while the dialog is open");
            press(Style.Dialog.Cancel);
            compare(data.read(), data.stored);
        }

        function test_okKeepsTheEdit_data() {
            return edits;
        }

        function test_okKeepsTheEdit(data) {
            if (data.setUp) {
                data.setUp();
            }
            openDialog();
            data.edit();
            press(Style.Dialog.Ok);
            compare(data.read(), data.edited);
            // What the store holds now is what a later read, or the next start, gives.
            ProgramSettings.readSettings();
            compare(data.read(), data.edited);
        }

        // The field shows whether a folder of the user's is in use or the run's temporary one.
        function test_loggingDirectoryField_data() {
            return [
                { tag: "none stored", folder: "", italic: true, dimmed: true, clear: true },
                { tag: "folder stored", folder: "file:///tmp", italic: false, dimmed: false, clear: false },
            ];
        }

        function test_loggingDirectoryField(data) {
            general.loggingDirectory = data.folder;
            openDialog();
            const field = control("loggingDirectoryDisplay");
            compare(field.text, general.loggingDirectoryDisplayPath);
            if (data.folder !== "") {
                compare(field.text, "/tmp");
            } else {
                verify(field.text !== "");
            }
            compare(field.font.italic, data.italic);
            compare(String(field.color), data.dimmed ? "#494949" : "#808080");
            compare(control("loggingDirectoryClearButton").enabled, !data.clear);
        }

        // The pages follow the live settings, also when the store is read back under them.
        function test_pagesFollowTheSettings() {
            openDialog();
            general.maxOpacity = 0.4;
            compare(control("opacitySlider").value, 0.4);
            compare(control("opacityPercent").text, "40%");
            general.loggingEnabled = true;
            compare(control("loggingEnabledSwitch").checked, true);
            ProgramSettings.readSettings();
            compare(control("opacitySlider").value, 0.75);
            compare(control("loggingEnabledSwitch").checked, false);
        }
    }
}
