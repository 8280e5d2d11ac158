import QtCore
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtTest
import Orlamo.Main

// The dashboard as the program loads it (the file selector serves the in-window menu bar), against
// the real state, settings and bundle manager. Files go to the test's own temporary folder.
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
        id: bundleSavedSpy
        target: BundleManager
        signalName: "bundleSaved"
    }

    TestCase {
        id: testCase
        name: "DashboardWindow"
        when: windowShown

        property var dashboard: null

        function storeGeometry(x, y, width, height, maximized) {
            const section = ProgramSettings.dashboardWindow;
            section.x = x;
            section.y = y;
            section.width = width;
            section.height = height;
            section.maximized = maximized;
            ProgramSettings.writeSettings();
        }

        function openDashboard() {
            dashboard = createTemporaryObject(dashboardComponent, root);
            verify(dashboard);
            tryCompare(dashboard, "visible", true);
            return dashboard;
        }

        // The session road is queued: every request is answered in a later event.
        function newSession() {
            sessionLoadedSpy.clear();
            OrlamoState.newSession();
            sessionLoadedSpy.wait(60000);
        }

        // Waits for the change signal: the property reads the application's file before it comes.
        function saveAs(name) {
            sessionFileSpy.clear();
            OrlamoState.saveSessionAs(fileUrl(name));
            sessionFileSpy.wait(60000);
            compare(decodeURIComponent(OrlamoState.sessionFile.toString()), decodeURIComponent(fileUrl(name)));
        }

        function exportBundle(name) {
            bundleSavedSpy.clear();
            OrlamoState.exportSessionBundleAs(fileUrl(name));
            bundleSavedSpy.wait(60000);
        }

        function openBundle(name) {
            sessionFileSpy.clear();
            OrlamoState.openSession(fileUrl(name));
            sessionFileSpy.wait(60000);
            verify(BundleManager.bundle !== null);
        }

        function scrollBar() {
            return findChild(dashboard, "playerControlPanelScrollView").ScrollBar.horizontal;
        }

        function columns() {
            return findChild(dashboard, "playerControlPanelList");
        }

        function init() {
            // A script error in a binding or handler of the dashboard fails the test.
            failOnWarning(/\.(qml|js):\d+/);
            storeGeometry(0, 0, 1080, 720, false);
            newSession();
        }

        function cleanup() {
            if (dashboard) {
                dashboard.destroy();
                dashboard = null;
            }
        }

        function test_title_data() {
            return [
                { tag: "no file", file: "", title: "Orlamo Control Panel" },
                { tag: "blank and umlaut decoded", file: "My Session ä.orlamo",
                  title: "Orlamo Control Panel - My Session ä.orlamo" },
                { tag: "percent sign kept", file: "100% sure.orlamo",
                  title: "Orlamo Control Panel - 100% sure.orlamo" },
            ];
        }

        function test_title(data) {
            openDashboard();
            if (data.file.length > 0) {
                saveAs(data.file);
            }
            compare(dashboard.title, data.title);
        }

        function test_titleNamesTheOpenBundleAndSavingIsOff() {
            openDashboard();
            saveAs("Bundled.orlamo");
            exportBundle("Title Test.orbundle");
            const menus = dashboard.menuBar;
            const save = menus.menuAt(0).actionAt(2);
            const saveAs_ = menus.menuAt(0).actionAt(3);
            verify(save.enabled);

            openBundle("Title Test.orbundle");
            // The session file is the extracted document, the title names the archive.
            verify(OrlamoState.sessionFile.toString().endsWith("/Session.orlamo"));
            compare(dashboard.title, "Orlamo Control Panel - Title Test.orbundle");
            verify(!save.enabled);
            verify(!saveAs_.enabled);

            newSession();
            tryVerify(() => BundleManager.bundle === null, 60000);
            tryCompare(dashboard, "title", "Orlamo Control Panel");
            verify(save.enabled);
            verify(saveAs_.enabled);
        }

        function test_firstStartUsesTheDefaults() {
            openDashboard();
            compare(dashboard.width, 1080);
            compare(dashboard.height, 720);
            compare(dashboard.visibility, Window.Windowed);
            compare(HotkeyManager.emergencyStopSequence.toString(), ProgramSettings.hotkeys.emergencyStop.toString());
        }

        function test_smallStoredSizeIsRaisedAndWrittenBack() {
            storeGeometry(40, 30, 500, 300, false);
            openDashboard();
            compare(dashboard.width, 800);
            compare(dashboard.height, 450);
            compare(ProgramSettings.dashboardWindow.width, 800);
            compare(ProgramSettings.dashboardWindow.height, 450);
            compare(dashboard.x, 40);
            compare(dashboard.y, 30);
            // The raised size reaches the store with the next write.
            ProgramSettings.writeSettings();
            ProgramSettings.dashboardWindow.width = 900;
            ProgramSettings.readSettings();
            compare(ProgramSettings.dashboardWindow.width, 800);
            compare(ProgramSettings.dashboardWindow.height, 450);
        }

        function test_settingsReloadMovesTheWindowBack() {
            storeGeometry(10, 20, 1000, 600, false);
            openDashboard();
            dashboard.x = 200;
            ProgramSettings.readSettings();
            compare(dashboard.x, 10);
            compare(dashboard.width, 1000);
        }

        function test_confirmedSettingsStoreTheWindow() {
            openDashboard();
            dashboard.x = 70;
            dashboard.width = 950;
            ProgramSettings.syncSettings();
            ProgramSettings.dashboardWindow.x = 0;
            ProgramSettings.readSettings();
            compare(ProgramSettings.dashboardWindow.x, 70);
            compare(ProgramSettings.dashboardWindow.width, 950);
        }

        function test_closingStoresTheWindowAndRemovesEveryPlayer() {
            openDashboard();
            OrlamoState.players.addPlayer();
            OrlamoState.players.addPlayer();
            const firstWindow = OrlamoState.players.data(OrlamoState.players.index(0, 0)).window;
            verify(firstWindow.windowHandle);
            dashboard.x = 33;
            dashboard.close();
            compare(OrlamoState.players.count, 0);
            ProgramSettings.dashboardWindow.x = 0;
            ProgramSettings.readSettings();
            compare(ProgramSettings.dashboardWindow.x, 33);
        }

        function test_eachPlayerGetsOneWindow() {
            openDashboard();
            const players = OrlamoState.players;
            players.addPlayer();
            players.addPlayer();
            players.addPlayer();
            compare(columns().count, 3);
            const player = index => players.data(players.index(index, 0));
            const windows = [0, 1, 2].map(index => player(index).window.windowHandle);
            windows.forEach(handle => verify(handle));
            verify(windows[0] !== windows[1]);
            compare(windows[2].playerState, player(2));

            // Removing resets the model: the columns are rebuilt and report again.
            verify(players.removePlayerById(player(0).id));
            compare(columns().count, 2);
            verify(player(0).window.windowHandle === windows[1]);
            verify(player(1).window.windowHandle === windows[2]);
        }

        function test_createPlayerWindowRefusesNull() {
            openDashboard();
            dashboard.logic.createPlayerWindow(null);
            compare(OrlamoState.players.count, 0);
        }

        function test_newColumnIsScrolledIntoView() {
            openDashboard();
            dashboard.width = 1000;
            const view = findChild(dashboard, "playerControlPanelScrollView");
            const flickable = view.contentItem;
            for (let added = 1; added <= 3; ++added) {
                OrlamoState.players.addPlayer();
                tryCompare(flickable, "contentWidth", added * 800 + (added - 1));
                // The right end, not past it: the whole new column is shown.
                const rightEnd = Math.max(0, flickable.contentWidth - flickable.width);
                tryVerify(() => Math.abs(flickable.contentX - rightEnd) < 1);
                verify(scrollBar().position + scrollBar().size <= 1.0 + 1e-9);
            }
            compare(flickable.contentWidth, 2402);
            wait(50);
            verify(Math.abs(flickable.contentX - (flickable.contentWidth - flickable.width)) < 1);
        }

        function test_loadedSessionStartsAtTheLeftEnd() {
            openDashboard();
            OrlamoState.players.addPlayer();
            OrlamoState.players.addPlayer();
            saveAs("Two Players.orlamo");
            tryVerify(() => scrollBar().position > 0);
            sessionLoadedSpy.clear();
            OrlamoState.openSession(fileUrl("Two Players.orlamo"));
            sessionLoadedSpy.wait(60000);
            compare(OrlamoState.players.count, 2);
            compare(scrollBar().position, 0);
            wait(50);
            compare(scrollBar().position, 0);
        }

        function test_columnsAreDisabledWhileADialogIsOpen_data() {
            return [{ tag: "settings", dialog: "settingsWindow" }, { tag: "arranger", dialog: "arrangerWindow" }];
        }

        function test_columnsAreDisabledWhileADialogIsOpen(data) {
            openDashboard();
            OrlamoState.players.addPlayer();
            const column = columns().itemAt(0);
            verify(column.enabled);
            dashboard[data.dialog].open();
            tryCompare(dashboard[data.dialog], "opened", true);
            verify(!column.enabled);
            dashboard[data.dialog].close();
            tryCompare(column, "enabled", true);
        }

        // The dialogs a start does not show build their content when first opened: the first
        // frame must not wait for settings pages or display frames.
        function test_hiddenDialogsBuildTheirContentWhenFirstShown_data() {
            return [
                { tag: "settings", dialog: () => dashboard.settingsWindow, content: "generalSettingsPage" },
                { tag: "arranger", dialog: () => dashboard.arrangerWindow, content: "screenBox" },
            ];
        }

        function test_hiddenDialogsBuildTheirContentWhenFirstShown(data) {
            openDashboard();
            const dialog = data.dialog();
            verify(dialog);
            compare(findChild(dialog.contentItem, data.content), null);
            dialog.open();
            tryCompare(dialog, "opened", true);
            verify(findChild(dialog.contentItem, data.content));
            dialog.close();
            tryCompare(dialog, "visible", false);
        }
    }
}
