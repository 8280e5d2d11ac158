import QtQuick
import QtTest
import Orlamo.Main

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: popupComponent
        ProgressBarPopup {
            progress: 0
            message: "Working"
        }
    }

    TestCase {
        name: "ProgressBarPopup"
        when: windowShown

        function makePopup(properties) {
            return createTemporaryObject(popupComponent, root, properties || {});
        }

        function test_readOut_data() {
            return [
                { tag: "a job just started", progress: 0, current: 0, total: 0, elapsed: 0,
                  percent: "0%", detail: "0.00 kB of 0.00 kB (00:00:00 Elapsed)" },
                { tag: "half a per cent rounds up", progress: 0.005, current: 0, total: 0, elapsed: 0,
                  percent: "1%" },
                { tag: "half", progress: 0.5, current: 0, total: 0, elapsed: 0, percent: "50%" },
                { tag: "not quite 99.5", progress: 0.994, current: 0, total: 0, elapsed: 0, percent: "99%" },
                { tag: "nearly done", progress: 0.999, current: 0, total: 0, elapsed: 0, percent: "100%" },
                { tag: "done", progress: 1, current: 0, total: 0, elapsed: 0, percent: "100%" },
                { tag: "sizes and time", progress: 0.005, current: 5767168, total: 1073741824, elapsed: 61000,
                  percent: "1%", detail: "5.50 MB of 1.00 GB (00:01:01 Elapsed)" },
            ];
        }

        function test_readOut(data) {
            const popup = makePopup({ progress: data.progress, currentBytes: data.current,
                                      totalBytes: data.total, elapsed: data.elapsed });
            popup.open();
            compare(findChild(popup.contentItem, "percentLabel").text, data.percent);
            if (data.detail !== undefined) {
                compare(findChild(popup.contentItem, "progressMessage").text, data.detail);
            }
        }

        function test_unsetSizesReadAsDashes() {
            const popup = makePopup();
            popup.open();
            compare(findChild(popup.contentItem, "progressMessage").text, "- of - (00:00:00 Elapsed)");
        }

        function test_readOutFollowsTheJob() {
            const popup = makePopup({ totalBytes: 2048 });
            popup.open();
            popup.progress = 0.25;
            popup.currentBytes = 512;
            popup.elapsed = 3600000;
            compare(findChild(popup.contentItem, "percentLabel").text, "25%");
            compare(findChild(popup.contentItem, "progressMessage").text, "0.50 kB of 2.00 kB (01:00:00 Elapsed)");
            compare(findChild(popup.contentItem, "titleMessage").text, "Working");
        }

        SignalSpy {
            id: cancelledSpy
            signalName: "cancelled"
        }

        function test_cancelAsksOnceUntilHidden() {
            const popup = makePopup();
            cancelledSpy.clear();
            cancelledSpy.target = popup;
            popup.open();
            tryCompare(popup, "opened", true);
            const cancelButton = findChild(popup.contentItem, "cancelButton");
            const progressBar = findChild(popup.contentItem, "progressBar");
            verify(cancelButton.enabled);

            mouseClick(cancelButton);
            mouseClick(cancelButton);
            cancelButton.clicked();
            compare(cancelledSpy.count, 1);
            verify(popup.cancelling);
            verify(!cancelButton.enabled);
            verify(!progressBar.enabled);
            // Only the job's end closes it.
            verify(popup.visible);

            popup.close();
            tryCompare(popup, "visible", false);
            verify(!popup.cancelling);
            popup.open();
            verify(cancelButton.enabled);
            mouseClick(cancelButton);
            compare(cancelledSpy.count, 2);
        }

        function test_escapeAndOutsideClicksDoNotClose() {
            const popup = makePopup();
            popup.open();
            tryCompare(popup, "opened", true);
            keyClick(Qt.Key_Escape);
            mouseClick(root, 5, 5);
            verify(popup.visible);
            verify(popup.modal);
        }
    }
}
