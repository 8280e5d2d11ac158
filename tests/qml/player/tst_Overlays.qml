import QtQuick
import QtTest
import Orlamo.Main

// The adjustment overlay's edges, cursors, moves and buttons, and the identification overlay, in a
// real player window of 300 x 200 pixels on the left display (1280 x 1024).
TestCase {
    id: testCase
    name: "Overlays"
    when: windowShown

    PlayerFixture {
        id: fixture
    }

    property var made: null
    property var overlay: null

    function findChild(item, predicate) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (predicate(child)) {
                return child;
            }
            const found = findChild(child, predicate);
            if (found) {
                return found;
            }
        }
        return null;
    }

    function init() {
        made = fixture.addPlayerWithWindow(player => {
            player.window.displayIndex = 0;
            player.window.geometry = Qt.rect(0.25, 0.25, 300 / 1280, 200 / 1024);
        });
        compare(made.window.width, 300);
        compare(made.window.height, 200);
        overlay = findChild(made.window.contentItem, child => child.logic !== undefined && child.logic.resizeArea !== undefined);
        verify(overlay !== null);
    }

    function cleanup() {
        made = null;
        overlay = null;
        fixture.tearDown();
        wait(0);
    }

    function test_showsOnlyInAdjustmentMode() {
        verify(!overlay.visible);
        made.player.window.repositionMode = true;
        verify(overlay.visible);
        verify(overlay.focus);
        made.player.window.repositionMode = false;
        verify(!overlay.visible);
    }

    function test_edgesAndCursors_data() {
        return [
            { tag: "top left corner", x: 1, y: 1, edges: Qt.TopEdge | Qt.LeftEdge, cursor: Qt.SizeFDiagCursor },
            { tag: "bottom right corner", x: 299, y: 199, edges: Qt.BottomEdge | Qt.RightEdge, cursor: Qt.SizeFDiagCursor },
            { tag: "top right corner", x: 299, y: 0, edges: Qt.TopEdge | Qt.RightEdge, cursor: Qt.SizeBDiagCursor },
            { tag: "bottom left corner", x: 0, y: 199, edges: Qt.BottomEdge | Qt.LeftEdge, cursor: Qt.SizeBDiagCursor },
            { tag: "left edge", x: 1, y: 100, edges: Qt.LeftEdge, cursor: Qt.SizeHorCursor },
            { tag: "two pixels in is no edge", x: 2, y: 100, edges: 0, cursor: Qt.ArrowCursor },
            { tag: "right edge past 298", x: 298.5, y: 100, edges: Qt.RightEdge, cursor: Qt.SizeHorCursor },
            { tag: "298 is no edge", x: 298, y: 100, edges: 0, cursor: Qt.ArrowCursor },
            { tag: "bottom edge", x: 150, y: 199, edges: Qt.BottomEdge, cursor: Qt.SizeVerCursor },
        ];
    }

    function test_edgesAndCursors(data) {
        made.player.window.repositionMode = true;
        const area = overlay.logic.resizeArea;
        const event = { x: data.x, y: data.y, accepted: true };
        overlay.logic.checkAndSetEdges(event);
        compare(area.edges, data.edges);
        compare(event.accepted, false, "hover passes on");
        mouseMove(overlay, data.x, data.y);
        compare(area.edges, data.edges);
        compare(area.cursorShape, data.cursor);
    }

    // Without system resizing (offscreen) a press on an edge passes on, as one in the middle does.
    function test_pressesPassOn_data() {
        return [{ tag: "edge", x: 1, y: 1 }, { tag: "middle", x: 150, y: 120 }];
    }

    function test_pressesPassOn(data) {
        made.player.window.repositionMode = true;
        mouseMove(overlay, data.x, data.y);
        const event = { x: data.x, y: data.y, accepted: true };
        overlay.logic.onResizeEdgeDetectPressed(event);
        compare(event.accepted, false);
        compare(made.player.window.repositionMode, true);
    }

    // The header's area does not follow hovering, so the hand shows once it is pressed.
    function test_headerCursorWhilePressed() {
        made.player.window.repositionMode = true;
        const header = overlay.logic.headerArea;
        mouseMove(overlay, 150, header.height / 2);
        compare(overlay.logic.resizeArea.cursorShape, Qt.ArrowCursor);
        mousePress(overlay, 150, header.height / 2);
        verify(header.pressed);
        compare(overlay.logic.resizeArea.cursorShape, Qt.ClosedHandCursor);
        mouseRelease(overlay, 150, header.height / 2);
    }

    function test_doneEndsAdjustmentMode() {
        made.player.window.repositionMode = true;
        const done = findChild(overlay, child => child.text === "Done");
        verify(done !== null);
        const centre = done.mapToItem(overlay, done.width / 2, done.height / 2);
        mouseClick(overlay, centre.x, centre.y);
        compare(made.player.window.repositionMode, false);
    }

    // The manual move follows the cursor, inside the display.
    function test_manualMove_data() {
        return [
            { tag: "within the display", cursor: Qt.point(740, 522), press: Qt.point(100, 10),
              expected: Qt.point(640 / 1280, 512 / 1024) },
            { tag: "dragged off the top left", cursor: Qt.point(20, 5), press: Qt.point(100, 10), expected: Qt.point(0, 0) },
            { tag: "dragged off the bottom right", cursor: Qt.point(1270, 1020), press: Qt.point(100, 10),
              expected: Qt.point(1 - 300 / 1280, 1 - 200 / 1024) },
        ];
    }

    function test_manualMove(data) {
        made.player.window.repositionMode = true;
        const logic = overlay.logic;
        const press = { x: data.press.x, y: data.press.y, accepted: false };
        logic.onToolbarPressed(press);
        compare(press.accepted, true);
        compare(logic.usingSystemMove, false, "offscreen has no system move");
        testDesktop.setCursorPos(data.cursor.x, data.cursor.y);
        const move = { x: 0, y: 0, accepted: false };
        logic.onToolbarPositionChanged(move);
        compare(move.accepted, true);
        const geometry = made.player.window.geometry;
        fuzzyCompare(geometry.x, data.expected.x, 1e-9);
        fuzzyCompare(geometry.y, data.expected.y, 1e-9);
        fuzzyCompare(geometry.width, 300 / 1280, 1e-9);
        fuzzyCompare(geometry.height, 200 / 1024, 1e-9);
        fuzzyCompare(made.window.x, data.expected.x * 1280, 1e-6);
        fuzzyCompare(made.window.y, data.expected.y * 1024, 1e-6);
    }

    function test_doubleClickOnHeaderMaximisesAndRestores() {
        made.player.window.repositionMode = true;
        overlay.logic.onToolbarDoubleClicked();
        compare(made.window.visibility, Window.Maximized);
        overlay.logic.onToolbarDoubleClicked();
        compare(made.window.visibility, Window.Windowed);
    }

    function test_identificationOverlay_data() {
        return [
            { tag: "tall window", height: 600, pointSize: 200 },
            { tag: "low window", height: 24, pointSize: 10 },
        ];
    }

    function test_identificationOverlay(data) {
        const ident = findChild(made.window.contentItem,
                                child => child.playerState !== undefined && child.logic === undefined && child.padding === 5);
        verify(ident !== null);
        verify(!ident.visible);
        made.player.name = "";
        made.player.window.height = data.height / 1024;
        made.player.window.identifyWindow = true;
        verify(ident.visible);
        const number = findChild(ident, child => child.text === made.player.index.toString() && child.font.pointSize !== undefined
                                 && child.font.bold && child.text !== made.player.displayName);
        verify(number !== null);
        compare(number.font.pointSize, data.pointSize);
        verify(findChild(ident, child => child.text === "Player " + made.player.id) !== null, "the display name");
    }
}
