import QtCore
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Templates as T
import QtTest
import Orlamo.Main

// The menu bar as Linux gets it (in the window), its dialogs and its save rule, against the real
// state and bundle manager.
Item {
    id: root
    width: 400
    height: 300

    readonly property string tempFolder: StandardPaths.writableLocation(StandardPaths.TempLocation).toString()

    function fileUrl(name) {
        return tempFolder + "/" + encodeURIComponent(name);
    }

    Component {
        id: dashboardComponent
        DashboardWindow {}
    }

    SignalSpy {
        id: sessionLoadedSpy
        target: OrlamoState
        signalName: "sessionLoaded"
    }

    SignalSpy {
        id: sessionFileSpy
        target: OrlamoState
        signalName: "sessionFileChanged"
    }

    SignalSpy {
        id: saveRequestSpy
        target: OrlamoState
        signalName: "saveSessionRequested"
    }

    SignalSpy {
        id: bundleSavedSpy
        target: BundleManager
        signalName: "bundleSaved"
    }

    TestCase {
        name: "DashboardMenuBar"
        when: windowShown

        property var dashboard: null

        function fileMenu() {
            return dashboard.menuBar.menuAt(0);
        }

        function dialogs() {
            return dashboard.menuBar.logic.dialogs;
        }

        function newSession() {
            sessionLoadedSpy.clear();
            OrlamoState.newSession();
            sessionLoadedSpy.wait(60000);
        }

        function init() {
            failOnWarning(/\.(qml|js):\d+/);
            newSession();
            dashboard = createTemporaryObject(dashboardComponent, root);
            tryCompare(dashboard, "visible", true);
            saveRequestSpy.clear();
        }

        function cleanup() {
            for (const dialog of [dialogs().open, dialogs().save, dialogs().exportBundle]) {
                dialog.close();
            }
            dashboard.destroy();
            dashboard = null;
        }

        function test_menusAreInTheWindow() {
            verify(dashboard.menuBar);
            verify(dashboard.menuBar.visible);
            compare(dashboard.menuBar.count, 2);
            compare(dashboard.menuBar.menuAt(0).title, "&File");
            compare(dashboard.menuBar.menuAt(1).title, "View");
            verify(dashboard.menuBar.height > 0);
        }

        function test_entries_data() {
            return [
                { tag: "new", menu: 0, index: 0, text: "&New Session", shortcut: StandardKey.New },
                { tag: "open", menu: 0, index: 1, text: "&Open Session...", shortcut: StandardKey.Open },
                { tag: "save", menu: 0, index: 2, text: "&Save Session", shortcut: StandardKey.Save },
                { tag: "save as", menu: 0, index: 3, text: "Save Session As...", shortcut: StandardKey.SaveAs },
                { tag: "export", menu: 0, index: 4, text: "Export Session Bundle As...", shortcut: undefined },
                { tag: "settings", menu: 0, index: 6, text: "Settings...", shortcut: undefined },
                { tag: "arrange", menu: 1, index: 0, text: "Arrange Player Windows...", shortcut: undefined },
            ];
        }

        function test_entries(data) {
            const action = dashboard.menuBar.menuAt(data.menu).actionAt(data.index);
            verify(action);
            compare(action.text, data.text);
            compare(action.shortcut, data.shortcut);
            verify(action.enabled);
        }

        function test_fileMenuHasOneSeparatorBeforeSettings() {
            compare(fileMenu().count, 7);
            verify(fileMenu().actionAt(5) === null);
            verify(fileMenu().itemAt(5) instanceof T.MenuSeparator);
        }

        function test_entriesOpenTheirDialogs_data() {
            return [
                { tag: "open", menu: 0, index: 1, opens: () => dialogs().open },
                { tag: "save as", menu: 0, index: 3, opens: () => dialogs().save },
                { tag: "export", menu: 0, index: 4, opens: () => dialogs().exportBundle },
                { tag: "settings", menu: 0, index: 6, opens: () => dashboard.settingsWindow },
                { tag: "arrange", menu: 1, index: 0, opens: () => dashboard.arrangerWindow },
            ];
        }

        function test_entriesOpenTheirDialogs(data) {
            const dialog = data.opens();
            verify(!dialog.visible);
            dashboard.menuBar.menuAt(data.menu).actionAt(data.index).trigger();
            tryCompare(dialog, "visible", true);
            dialog.close();
            compare(saveRequestSpy.count, 0);
        }

        function test_dialogs_data() {
            return [
                { tag: "open", dialog: "open", title: "Open Orlamo Session", mode: FileDialog.OpenFile,
                  filters: ["Orlamo Sessions (*.orlamo *.orbundle)"], suffix: "", proposed: "" },
                { tag: "save", dialog: "save", title: "Save Orlamo Session As", mode: FileDialog.SaveFile,
                  filters: ["Orlamo Sessions (*.orlamo)"], suffix: "orlamo", proposed: "/Untitled.orlamo" },
                { tag: "export", dialog: "exportBundle", title: "Export Orlamo Session Bundle As",
                  mode: FileDialog.SaveFile, filters: ["Orlamo Session Bundle (*.orbundle)"], suffix: "orbundle",
                  proposed: "/Untitled.orbundle" },
            ];
        }

        function test_dialogs(data) {
            const dialog = dialogs()[data.dialog];
            compare(dialog.title, data.title);
            compare(dialog.fileMode, data.mode);
            compare(dialog.nameFilters, data.filters);
            compare(dialog.defaultSuffix, data.suffix);
            if (data.proposed.length > 0) {
                // In the folder the dialog shows, never the current session's name.
                compare(dialog.selectedFile.toString(), dialog.currentFolder.toString() + data.proposed);
            }
        }

        function test_newSessionEntryResetsTheSession() {
            OrlamoState.players.addPlayer();
            sessionLoadedSpy.clear();
            fileMenu().actionAt(0).trigger();
            sessionLoadedSpy.wait(60000);
            compare(OrlamoState.players.count, 0);
        }

        // The Open button of the Quick file dialog shown in the window.
        function acceptButton() {
            let found = null;
            const search = item => {
                for (let i = 0; i < item.children.length && !found; ++i) {
                    const child = item.children[i];
                    if (child.text === "Open" && child.clicked !== undefined) {
                        found = child;
                    }
                    search(child);
                }
            };
            search(dashboard.Overlay.overlay);
            return found;
        }

        function test_saveWithoutFileGoesThroughSaveAs() {
            const save = fileMenu().actionAt(2);
            save.trigger();
            tryCompare(dialogs().save, "visible", true);
            compare(saveRequestSpy.count, 0);
            // Cancelling changes nothing.
            dialogs().save.reject();
            wait(0);
            compare(OrlamoState.sessionFile.toString(), "");

            // The dialog proposes Untitled.orlamo in the folder it shows (the test's own).
            save.trigger();
            tryCompare(dialogs().save, "visible", true);
            sessionFileSpy.clear();
            acceptButton().clicked();
            sessionFileSpy.wait(60000);
            compare(OrlamoState.sessionFile.toString(), tempFolder + "/Untitled.orlamo");

            // With a file the next save writes there, without a dialog.
            save.trigger();
            compare(saveRequestSpy.count, 1);
            verify(!dialogs().save.visible);
        }

        function test_savingIsOffWhileABundleIsOpen() {
            sessionFileSpy.clear();
            OrlamoState.saveSessionAs(fileUrl("Before Bundle.orlamo"));
            sessionFileSpy.wait(60000);
            bundleSavedSpy.clear();
            OrlamoState.exportSessionBundleAs(fileUrl("Menu Test.orbundle"));
            bundleSavedSpy.wait(60000);
            sessionFileSpy.clear();
            OrlamoState.openSession(fileUrl("Menu Test.orbundle"));
            sessionFileSpy.wait(60000);
            verify(BundleManager.bundle !== null);

            const enabled = [0, 1, 2, 3, 4, 6].map(index => fileMenu().actionAt(index).enabled);
            compare(enabled, [true, true, false, false, true, true]);
            verify(dashboard.menuBar.menuAt(1).actionAt(0).enabled);
            // A disabled entry does nothing, whoever triggers it.
            fileMenu().actionAt(2).trigger();
            fileMenu().actionAt(3).trigger();
            wait(0);
            compare(saveRequestSpy.count, 0);
            verify(!dialogs().save.visible);

            // Opening a session document closes the bundle.
            OrlamoState.openSession(fileUrl("Before Bundle.orlamo"));
            tryVerify(() => BundleManager.bundle === null, 60000);
            verify(fileMenu().actionAt(2).enabled);
            verify(fileMenu().actionAt(3).enabled);
        }
    }
}
