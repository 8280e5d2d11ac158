import QtQuick
import QtTest
import Orlamo.Main

// A window miniature in a 400 x 200 px display box of display 0.
Item {
    id: root
    width: 600
    height: 400

    property var player: null

    Item {
        id: box
        x: 100
        y: 100
        width: 400
        height: 200
    }

    Component {
        id: indicatorComponent
        WindowIndicator {
            displayFrameWidth: box.width
            displayFrameHeight: box.height
            displayIndex: 0
        }
    }

    // Stands in for the player's overlay window: a plain window of one colour.
    Component {
        id: plainWindowComponent
        Window {
            width: 160
            height: 90
            color: "#ff0000"
            visible: true
        }
    }

    SignalSpy {
        id: geometrySpy
        signalName: "geometryChanged"
    }

    TestCase {
        id: testCase
        name: "WindowIndicator"
        when: windowShown
        visible: true

        property var indicator: null

        function findChild(item, objectName) {
            const children = item.data || item.children || [];
            for (let i = 0; i < children.length; ++i) {
                if (children[i].objectName === objectName) {
                    return children[i];
                }
                const found = findChild(children[i], objectName);
                if (found) {
                    return found;
                }
            }
            if (item.contentItem && item.contentItem.parent !== item) {
                return findChild(item.contentItem, objectName);
            }
            return null;
        }

        function init() {
            const id = OrlamoState.players.addPlayer();
            player = OrlamoState.players.getPlayerByIdJson(JSON.stringify({ "id": id }));
            player.window.geometry = Qt.rect(0.25, 0.25, 0.5, 0.5);
            player.window.displayIndex = 0;
            indicator = createTemporaryObject(indicatorComponent, box, { "playerState": player });
            geometrySpy.target = player.window;
            geometrySpy.clear();
        }

        function cleanup() {
            geometrySpy.target = null;
            // The display frame's repeater drops the miniatures before the players go.
            indicator.destroy();
            indicator = null;
            if (player) {
                player.nowPlaying.playing = false;
                player.window.windowHandle = null;
            }
            OrlamoState.players.clearAll();
            player = null;
        }

        function compareRect(actual, expected, message) {
            for (const name of ["x", "y", "width", "height"]) {
                fuzzyCompare(actual[name], expected[name], 1e-9, message + ": " + name);
            }
        }

        function pixelRect(item) {
            const origin = item.mapToItem(box, 0, 0);
            return Qt.rect(origin.x, origin.y, item.width, item.height);
        }

        function test_placedAtItsWindowsFractions() {
            compareRect(pixelRect(indicator), Qt.rect(100, 50, 200, 100), "placed");
            compare(findChild(indicator, "windowIndicatorNumber").text, String(player.index));
            compare(findChild(indicator, "windowTitle").text, player.displayName);
            // A band of 5 px along each edge belongs to the resize handles.
            compareRect(pixelRect(findChild(indicator, "dragArea")), Qt.rect(105, 55, 190, 90), "move area");
        }

        // Whatever changes the window state (a tile command, a drop, the window itself), the
        // miniature follows, also after a resize has taken the shown rectangle over.
        function test_followsTheWindowState() {
            player.window.geometry = Qt.rect(0, 0.5, 1, 0.5);
            compareRect(pixelRect(indicator), Qt.rect(0, 100, 400, 100), "after a tile");
            indicator.activeGeometry = Qt.rect(0.1, 0.1, 0.2, 0.2);
            player.window.geometry = Qt.rect(0.5, 0, 0.5, 1);
            compareRect(pixelRect(indicator), Qt.rect(200, 0, 200, 200), "after a resize");
        }

        function test_hiddenOnAnotherDisplay() {
            verify(indicator.visible);
            player.window.displayIndex = 1;
            verify(!indicator.visible);
            player.window.displayIndex = -1;
            verify(!indicator.visible);
        }

        function test_longNameStaysWithinTheMiniature() {
            player.name = "A player with a very long name that cannot fit on one line of a small miniature";
            player.window.geometry = Qt.rect(0, 0, 0.3, 0.4);
            const title = findChild(indicator, "windowTitle");
            verify(title.width <= indicator.width - 20, "width " + title.width);
            verify(title.height <= indicator.height - findChild(indicator, "windowIndicatorNumber").height - 10,
                   "height " + title.height);
        }

        // Each handle straddles its edge, half outside and half inside the miniature.
        function test_handlePlacement_data() {
            return [
                { tag: "left", name: "leftResizeHandle", rect: Qt.rect(95, 50, 10, 100), cursor: Qt.SizeHorCursor },
                { tag: "right", name: "rightResizeHandle", rect: Qt.rect(295, 50, 10, 100), cursor: Qt.SizeHorCursor },
                { tag: "top", name: "topResizeHandle", rect: Qt.rect(100, 45, 200, 10), cursor: Qt.SizeVerCursor },
                { tag: "bottom", name: "bottomResizeHandle", rect: Qt.rect(100, 145, 200, 10), cursor: Qt.SizeVerCursor },
                { tag: "top left", name: "topLeftResizeHandle", rect: Qt.rect(95, 45, 10, 10), cursor: Qt.SizeFDiagCursor },
                { tag: "top right", name: "topRightResizeHandle", rect: Qt.rect(295, 45, 10, 10), cursor: Qt.SizeBDiagCursor },
                { tag: "bottom left", name: "bottomLeftResizeHandle", rect: Qt.rect(95, 145, 10, 10), cursor: Qt.SizeBDiagCursor },
                { tag: "bottom right", name: "bottomRightResizeHandle", rect: Qt.rect(295, 145, 10, 10), cursor: Qt.SizeFDiagCursor },
            ];
        }

        function test_handlePlacement(data) {
            const handle = findChild(indicator, data.name);
            compareRect(pixelRect(handle), data.rect, data.name);
            compare(handle.cursorShape, data.cursor);
        }

        // The miniature follows the pointer at once; the window state changes once, at the release.
        function test_resizeByMouse_data() {
            return [
                { tag: "right edge", from: [300, 100], path: [[340, 110]], shown: Qt.rect(100, 50, 240, 100),
                  stored: Qt.rect(0.25, 0.25, 0.6, 0.5) },
                { tag: "top-left corner wins over the sides", from: [100, 50], path: [[60, 30]],
                  shown: Qt.rect(60, 30, 240, 120), stored: Qt.rect(0.15, 0.15, 0.6, 0.6) },
                { tag: "in steps", from: [200, 150], path: [[200, 160], [200, 170], [200, 180]],
                  shown: Qt.rect(100, 50, 200, 130), stored: Qt.rect(0.25, 0.25, 0.5, 0.65) },
                { tag: "far outside the box", from: [100, 100], path: [[-50, 100], [-500, 120]],
                  shown: Qt.rect(0, 50, 300, 100), stored: Qt.rect(0, 0.25, 0.75, 0.5) },
            ];
        }

        function test_resizeByMouse(data) {
            mousePress(box, data.from[0], data.from[1]);
            for (const point of data.path) {
                mouseMove(box, point[0], point[1]);
            }
            compareRect(pixelRect(indicator), data.shown, "shown while held");
            compare(geometrySpy.count, 0);
            compareRect(player.window.geometry, Qt.rect(0.25, 0.25, 0.5, 0.5), "stored while held");
            const last = data.path[data.path.length - 1];
            mouseRelease(box, last[0], last[1]);
            compare(geometrySpy.count, 1);
            compareRect(player.window.geometry, data.stored, "stored");
            compareRect(pixelRect(indicator), data.shown, "shown after the release");
        }

        function test_pressAndReleaseWithoutMotionChangesNothing() {
            mousePress(box, 300, 100);
            mouseRelease(box, 300, 100);
            compare(geometrySpy.count, 0);
        }

        // The drag picture keeps the place where the miniature was grabbed: the hot spot is the
        // press point, not where the pointer got to before the drag began. A release before the
        // picture is ready starts no drag.
        function test_dragHotSpotIsThePressPoint() {
            mousePress(box, 150, 80);
            for (const step of [10, 20, 30, 40]) {
                mouseMove(box, 150 + step, 80 + step / 2);
            }
            verify(findChild(indicator, "dragHandler").active);
            compare(indicator.Drag.hotSpot, Qt.point(50, 30));
            mouseRelease(box, 190, 100);
            wait(300);
            verify(!indicator.Drag.active);
            verify(indicator.visible);
            compare(geometrySpy.count, 0);
        }

        // A miniature shows its player's window while the player plays, and nothing otherwise.
        function test_thumbnail() {
            const thumbnail = findChild(indicator, "thumbnailImage");
            verify(!thumbnail.visible);
            player.nowPlaying.playing = true;
            wait(700);
            verify(!thumbnail.visible, "no window, no picture");
            const window = createTemporaryObject(plainWindowComponent, root);
            player.window.windowHandle = window;
            tryVerify(() => thumbnail.visible, 10000);
            compare(thumbnail.opacity, 0.5);
            player.nowPlaying.playing = false;
            tryVerify(() => !thumbnail.visible, 10000);
        }
    }
}
