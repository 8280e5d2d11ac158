import QtQuick
import QtTest
import Orlamo.Main

import "qrc:/qt/qml/Orlamo/Main/arranger/WindowResizeHandleLogic.js" as Logic

// The resize arithmetic of one handle in a 400 x 200 px display box: a pointer 40 px right of
// the handle's centre line is 0.1 of the width, 20 px below it 0.1 of the height.
TestCase {
    id: testCase
    name: "WindowResizeHandleLogic"

    property var player: null

    QtObject {
        id: fakeHandle
        property int edge: 0
        property rect activeGeometry
        property bool dragging: true
        property real width: 10
        property real height: 10
        property int edgeSize: 10
        property int displayFrameWidth: 400
        property int displayFrameHeight: 200
    }

    function init() {
        const id = OrlamoState.players.addPlayer();
        player = OrlamoState.players.getPlayerByIdJson(JSON.stringify({ "id": id }));
        fakeHandle.dragging = true;
    }

    function cleanup() {
        OrlamoState.players.clearAll();
        player = null;
    }

    // A motion of the pointer by (px, py) from the handle's centre line.
    function motion(px, py, shift) {
        return { "x": fakeHandle.width / 2 + px, "y": fakeHandle.height / 2 + py,
                 "modifiers": shift ? Qt.ShiftModifier : Qt.NoModifier };
    }

    function compareRect(actual, expected, message) {
        const names = ["x", "y", "width", "height"];
        for (const name of names) {
            fuzzyCompare(actual[name], expected[name], 1e-9, message + ": " + name);
        }
    }

    // Presses the handle on a window at start and plays the motions, each starting from the
    // rectangle the previous one gave, as the miniature does.
    function resize(edge, start, moves) {
        player.window.geometry = start;
        fakeHandle.edge = edge;
        fakeHandle.activeGeometry = start;
        const logic = new Logic.WindowResizeHandleLogic(null, fakeHandle, player.window);
        logic.onDragStart();
        for (const move of moves) {
            fakeHandle.activeGeometry = logic.onPositionChanged(motion(move[0], move[1], move[2] === true));
        }
        return logic;
    }

    function test_resize_data() {
        const r = Qt.rect;
        const E = WindowResizeHandle.Edge;
        return [
            { tag: "right edge follows the pointer", edge: E.Right, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[40, 30]], expected: r(0.2, 0.2, 0.5, 0.4) },
            { tag: "bottom edge follows the pointer", edge: E.Bottom, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[30, 20]], expected: r(0.2, 0.2, 0.4, 0.5) },
            { tag: "left edge keeps the right edge in place", edge: E.Left, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[40, 0]], expected: r(0.3, 0.2, 0.3, 0.4) },
            { tag: "top edge keeps the bottom edge in place", edge: E.Top, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[0, -20]], expected: r(0.2, 0.1, 0.4, 0.5) },
            { tag: "left edge reaching the minimum leaves x", edge: E.Left, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[140, 0], [20, 0]], expected: r(0.2, 0.2, 0.1, 0.4) },
            { tag: "left edge stops at the display's left side", edge: E.Left, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[-200, 0]], expected: r(0, 0.2, 0.6, 0.4) },
            { tag: "top edge stops at the display's top side", edge: E.Top, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[0, -100]], expected: r(0.2, 0, 0.4, 0.6) },
            { tag: "right edge stops at the display's right side", edge: E.Right, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[400, 0]], expected: r(0.2, 0.2, 0.8, 0.4) },
            { tag: "bottom edge stops at the display's bottom side", edge: E.Bottom, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[0, 400]], expected: r(0.2, 0.2, 0.4, 0.8) },
            { tag: "right edge stops at the minimum", edge: E.Right, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[-400, 0]], expected: r(0.2, 0.2, 0.1, 0.4) },
            { tag: "window beyond 0.9 gets the minimum width", edge: E.Right, start: r(0.92, 0.2, 0.3, 0.4),
              moves: [[4, 0]], expected: r(0.92, 0.2, 0.1, 0.4) },
            { tag: "pointer far outside keeps the limits", edge: E.BottomRight, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[2000, 2000]], expected: r(0.2, 0.2, 0.8, 0.8) },
            { tag: "bottom-right corner moves both edges", edge: E.BottomRight, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[40, 20]], expected: r(0.2, 0.2, 0.5, 0.5) },
            { tag: "top-left corner keeps the bottom-right corner", edge: E.TopLeft, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[-40, -20]], expected: r(0.1, 0.1, 0.5, 0.5) },
            { tag: "top-right corner", edge: E.TopRight, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[40, 20]], expected: r(0.2, 0.3, 0.5, 0.3) },
            { tag: "bottom-left corner", edge: E.BottomLeft, start: r(0.2, 0.2, 0.4, 0.4),
              moves: [[40, 20]], expected: r(0.3, 0.2, 0.3, 0.5) },
            { tag: "Shift on the top edge keeps the ratio, growing right", edge: E.Top, start: r(0.2, 0.3, 0.4, 0.2),
              moves: [[0, -20, true]], expected: r(0.2, 0.2, 0.6, 0.3) },
            { tag: "Shift on the right edge derives the height", edge: E.Right, start: r(0.2, 0.2, 0.4, 0.2),
              moves: [[-40, 0, true]], expected: r(0.2, 0.2, 0.3, 0.15) },
            { tag: "Shift on a corner ignores vertical motion", edge: E.TopLeft, start: r(0.2, 0.2, 0.4, 0.2),
              moves: [[-40, 100, true]], expected: r(0.1, 0.15, 0.5, 0.25) },
            { tag: "Shift refuses a derived side below the minimum", edge: E.Right, start: r(0.2, 0.2, 0.4, 0.2),
              moves: [[-120, 0, true]], expected: r(0.2, 0.2, 0.4, 0.2) },
            { tag: "Shift refuses a derived side beyond the display", edge: E.Top, start: r(0.1, 0.5, 0.8, 0.4),
              moves: [[0, -40, true]], expected: r(0.1, 0.5, 0.8, 0.4) },
            { tag: "Shift pressed mid-resize keeps the ratio of the press", edge: E.Right,
              start: r(0.2, 0.2, 0.4, 0.2), moves: [[40, 0], [40, 0, true]], expected: r(0.2, 0.2, 0.6, 0.3) },
            { tag: "Shift released mid-resize frees the height", edge: E.BottomRight,
              start: r(0.2, 0.2, 0.4, 0.2), moves: [[40, 0, true], [0, 20]], expected: r(0.2, 0.2, 0.5, 0.35) },
        ];
    }

    function test_resize(data) {
        resize(data.edge, data.start, data.moves);
        compareRect(fakeHandle.activeGeometry, data.expected, "shown");
        compareRect(player.window.geometry, data.start, "stored before the release");
    }

    function test_motionWithoutPressChangesNothing() {
        fakeHandle.dragging = false;
        resize(WindowResizeHandle.Edge.Right, Qt.rect(0.2, 0.2, 0.4, 0.4), [[40, 40]]);
        compareRect(fakeHandle.activeGeometry, Qt.rect(0.2, 0.2, 0.4, 0.4), "shown");
    }

    // The release writes what the miniature shows, pulled within the limits the session admits,
    // so that a later save cannot fail.
    function test_releaseWrites_data() {
        const r = Qt.rect;
        return [
            { tag: "within the limits", shown: r(0.3, 0.2, 0.5, 0.6), expected: r(0.3, 0.2, 0.5, 0.6) },
            { tag: "reaching past the far side", shown: r(0.92, 0.5, 0.1, 0.7), expected: r(0.92, 0.5, 0.1, 0.7) },
            { tag: "outside the limits", shown: r(-0.1, 1.2, 1.5, -0.2), expected: r(0, 1, 1, 0) },
        ];
    }

    function test_releaseWrites(data) {
        const logic = resize(WindowResizeHandle.Edge.BottomRight, Qt.rect(0.25, 0.25, 0.5, 0.5), []);
        fakeHandle.activeGeometry = data.shown;
        logic.onDragFinish();
        compareRect(player.window.geometry, data.expected, "stored");
    }

    function test_pressTakesTheRatioFromTheWindowState() {
        const logic = resize(WindowResizeHandle.Edge.Right, Qt.rect(0.2, 0.2, 0.4, 0.2), []);
        player.window.geometry = Qt.rect(0.1, 0.1, 0.2, 0.4);
        fakeHandle.activeGeometry = player.window.geometry;
        logic.onDragStart();
        fakeHandle.activeGeometry = logic.onPositionChanged(motion(40, 0, true));
        compareRect(fakeHandle.activeGeometry, Qt.rect(0.1, 0.1, 0.3, 0.6), "shown");
    }

    function test_bounded_data() {
        return [
            { tag: "inside", value: 0.5, min: 0.1, max: 1, expected: 0.5 },
            { tag: "below", value: 0.05, min: 0.1, max: 1, expected: 0.1 },
            { tag: "above", value: 1.5, min: 0.1, max: 1, expected: 1 },
            { tag: "max below min", value: 0.5, min: 0.1, max: 0.05, expected: 0.1 },
        ];
    }

    function test_bounded(data) {
        const logic = new Logic.WindowResizeHandleLogic(null, fakeHandle, player.window);
        compare(logic.bounded(data.value, data.min, data.max), data.expected);
    }
}
