import QtQuick
import QtTest
import Orlamo.Main

import "qrc:/qt/qml/Orlamo/Main/arranger/ArrangerWindowLogic.js" as Logic

// Drops handed to the arranger's logic as a drop area hands them on, with small fake drop events
// against the real players list. The display box is 400 x 200 px.
TestCase {
    id: testCase
    name: "ArrangerWindowLogic"

    readonly property int boxWidth: 400
    readonly property int boxHeight: 200
    property var logic: new Logic.ArrangerWindowLogic(logger)
    property var player: null

    Logger {
        id: logger
        category: LogCategories.arranger
    }

    // The dragged miniature: the drop reads its hot spot.
    Item {
        id: dragSource
        Drag.hotSpot.x: 0
        Drag.hotSpot.y: 0
    }

    SignalSpy {
        id: geometrySpy
        signalName: "geometryChanged"
    }

    SignalSpy {
        id: displaySpy
        signalName: "displayIndexChanged"
    }

    function playerNamed(id) {
        return OrlamoState.players.getPlayerByIdJson(JSON.stringify({ "id": id }));
    }

    function init() {
        player = playerNamed(OrlamoState.players.addPlayer());
        player.window.geometry = Qt.rect(0.25, 0.25, 0.5, 0.5);
        player.window.displayIndex = 0;
        geometrySpy.target = player.window;
        displaySpy.target = player.window;
        geometrySpy.clear();
        displaySpy.clear();
    }

    function cleanup() {
        geometrySpy.target = null;
        displaySpy.target = null;
        OrlamoState.players.clearAll();
        player = null;
    }

    // payload: the text under the player-id type, or undefined for a drag without it.
    function fakeDrop(payload, x, y) {
        return {
            "x": x,
            "y": y,
            "source": dragSource,
            "accepted": true,
            "actionAccepted": false,
            "getDataAsString": function(format) {
                return format === "application/orlamo-player-id" && payload !== undefined ? payload : "";
            },
            "acceptProposedAction": function() {
                this.actionAccepted = true;
            }
        };
    }

    function compareRect(actual, expected) {
        for (const name of ["x", "y", "width", "height"]) {
            fuzzyCompare(actual[name], expected[name], 1e-9, name);
        }
    }

    function test_snapDrop_data() {
        return [
            { tag: "left third on this display", display: 0, tile: Qt.rect(0, 0, 1 / 3, 1) },
            { tag: "centre on the other display", display: 1, tile: Qt.rect(1 / 4, 1 / 4, 1 / 2, 1 / 2) },
            { tag: "lower right ninth", display: 0, tile: Qt.rect(2 / 3, 2 / 3, 1 / 3, 1 / 3) },
        ];
    }

    function test_snapDrop(data) {
        const drop = fakeDrop(player.playerIdJson, 13, 17);
        logic.onWindowDropped(drop, null, data.display, boxWidth, boxHeight, data.tile);
        verify(drop.actionAccepted);
        verify(drop.accepted);
        compareRect(player.window.geometry, data.tile);
        compare(player.window.displayIndex, data.display);
    }

    // x = drop x / box width - hot spot x / box width, the same for y; the size stays.
    function test_freeDrop_data() {
        const r = Qt.rect;
        return [
            { tag: "corner picked up", start: r(0.25, 0.25, 0.5, 0.5), hotSpot: Qt.point(0, 0), drop: Qt.point(40, 20),
              display: 0, expected: r(0.1, 0.1, 0.5, 0.5) },
            { tag: "middle picked up", start: r(0.25, 0.25, 0.5, 0.5), hotSpot: Qt.point(100, 50), drop: Qt.point(200, 100),
              display: 0, expected: r(0.25, 0.25, 0.5, 0.5) },
            { tag: "onto the other display keeps the fractions of the size", start: r(0.25, 0.25, 0.5, 0.5),
              hotSpot: Qt.point(20, 10), drop: Qt.point(100, 60), display: 1, expected: r(0.2, 0.25, 0.5, 0.5) },
            { tag: "reaching past the right and bottom sides", start: r(0.1, 0.1, 0.6, 0.6), hotSpot: Qt.point(0, 0),
              drop: Qt.point(360, 180), display: 0, expected: r(0.9, 0.9, 0.6, 0.6) },
            // Picked up far from the corner and let go near the left and top edges: the place the
            // drop computes lies before the display and is pulled onto it.
            { tag: "before the left side", start: r(0.25, 0.25, 0.5, 0.5), hotSpot: Qt.point(150, 10),
              drop: Qt.point(20, 100), display: 0, expected: r(0, 0.45, 0.5, 0.5) },
            { tag: "above the top side", start: r(0.25, 0.25, 0.5, 0.5), hotSpot: Qt.point(10, 80),
              drop: Qt.point(100, 10), display: 1, expected: r(0.225, 0, 0.5, 0.5) },
        ];
    }

    function test_freeDrop(data) {
        player.window.geometry = data.start;
        dragSource.Drag.hotSpot = data.hotSpot;
        const drop = fakeDrop(player.playerIdJson, data.drop.x, data.drop.y);
        logic.onWindowDropped(drop, null, data.display, boxWidth, boxHeight, null);
        verify(drop.actionAccepted);
        compareRect(player.window.geometry, data.expected);
        compare(player.window.displayIndex, data.display);
    }

    // Geometry first, then the display: a window following the display index already has its
    // new place when it moves there.
    function test_geometryIsWrittenBeforeTheDisplay() {
        const order = [];
        const onGeometry = () => order.push("geometry");
        const onDisplay = () => order.push("display");
        player.window.geometryChanged.connect(onGeometry);
        player.window.displayIndexChanged.connect(onDisplay);
        logic.onWindowDropped(fakeDrop(player.playerIdJson, 0, 0), null, 1, boxWidth, boxHeight, Qt.rect(0, 0, 1, 0.5));
        player.window.geometryChanged.disconnect(onGeometry);
        player.window.displayIndexChanged.disconnect(onDisplay);
        compare(order, ["geometry", "display"]);
    }

    function test_dropAtTheSamePlaceChangesNothing() {
        dragSource.Drag.hotSpot = Qt.point(100, 50);
        const drop = fakeDrop(player.playerIdJson, 200, 100);
        logic.onWindowDropped(drop, null, 0, boxWidth, boxHeight, null);
        verify(drop.actionAccepted);
        compare(geometrySpy.count, 0);
        compare(displaySpy.count, 0);
    }

    // Data of another program or another run under the player-id type is refused quietly and
    // leaves every window where it was.
    function test_foreignPayloadIsRefused_data() {
        return [
            { tag: "no player-id data", payload: undefined },
            { tag: "empty", payload: "" },
            { tag: "not JSON", payload: "player 1" },
            { tag: "JSON array", payload: "[1]" },
            { tag: "JSON number", payload: "1" },
            { tag: "no id", payload: "{\"name\": \"Player 1\"}" },
            { tag: "negative id", payload: "{\"id\": -1}" },
            { tag: "id as text", payload: "{\"id\": \"1\"}" },
            { tag: "fractional id", payload: "{\"id\": 1.5}" },
            { tag: "id beyond 64 bits", payload: "{\"id\": 1e30}" },
            { tag: "id of no current player", payload: "{\"id\": 987654321}" },
            { tag: "truncated record", payload: "{\"id\": " },
        ];
    }

    function test_foreignPayloadIsRefused(data) {
        const other = playerNamed(OrlamoState.players.addPlayer());
        other.window.displayIndex = 1;
        const drop = fakeDrop(data.payload, 40, 20);
        logic.onWindowDropped(drop, null, 1, boxWidth, boxHeight, null);
        compare(drop.accepted, false);
        verify(!drop.actionAccepted);
        logic.onWindowDropped(drop, null, 1, boxWidth, boxHeight, Qt.rect(0, 0, 1, 1));
        compare(drop.accepted, false);
        compare(geometrySpy.count, 0);
        compare(displaySpy.count, 0);
        compareRect(other.window.geometry, Qt.rect(0.25, 0.25, 0.5, 0.5));
        compare(other.window.displayIndex, 1);
    }

    function test_removedPlayerIsRefused() {
        const payload = player.playerIdJson;
        const id = player.id;
        verify(OrlamoState.players.removePlayerById(id));
        geometrySpy.target = null;
        displaySpy.target = null;
        const drop = fakeDrop(payload, 40, 20);
        logic.onWindowDropped(drop, null, 0, boxWidth, boxHeight, null);
        compare(drop.accepted, false);
    }
}
