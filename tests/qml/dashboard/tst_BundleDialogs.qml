import QtCore
import QtQuick
import QtTest
import Orlamo.Main

// The two bundle popups follow the real bundle manager's jobs and cancel them.
Item {
    id: root
    width: 800
    height: 600

    readonly property string tempFolder: StandardPaths.writableLocation(StandardPaths.TempLocation).toString()

    function fileUrl(name) {
        return tempFolder + "/" + encodeURIComponent(name);
    }

    BundleLoadingDialog {
        id: loadingDialog
        property int shown: 0
        onOpened: ++shown
    }

    BundleExportingDialog {
        id: exportingDialog
        property int shown: 0
        onOpened: ++shown
    }

    SignalSpy {
        id: savedSpy
        target: BundleManager
        signalName: "bundleSaved"
    }

    TestCase {
        name: "BundleDialogs"
        when: windowShown

        function exportBundle(name) {
            savedSpy.clear();
            OrlamoState.exportSessionBundleAs(fileUrl(name));
            savedSpy.wait(60000);
        }

        function test_messages() {
            compare(loadingDialog.message, "Loading Session Bundle");
            compare(exportingDialog.message, "Exporting Session Bundle");
            verify(!loadingDialog.visible);
            verify(!exportingDialog.visible);
        }

        function test_eachJobShowsItsPopupUntilItEnds() {
            OrlamoState.players.addPlayer();
            exportingDialog.shown = 0;
            loadingDialog.shown = 0;
            exportBundle("Popup Test.orbundle");
            tryVerify(() => !BundleManager.saveInProgress, 60000);
            compare(exportingDialog.shown, 1);
            compare(loadingDialog.shown, 0);
            tryCompare(exportingDialog, "visible", false);

            OrlamoState.openSession(fileUrl("Popup Test.orbundle"));
            tryVerify(() => BundleManager.bundle !== null, 60000);
            tryVerify(() => !BundleManager.openInProgress, 60000);
            compare(loadingDialog.shown, 1);
            tryCompare(loadingDialog, "visible", false);
            // A finished job leaves the next popup at zero.
            compare(loadingDialog.progress, 0);
            compare(loadingDialog.totalBytes, 0);
            OrlamoState.newSession();
            tryVerify(() => BundleManager.bundle === null, 60000);
        }
    }
}
