import QtQuick
import QtTest
import Orlamo.Main

// One display frame on the second display of the list, with a recording logic in place of the
// arranger's, so that each drop shows which area took it.
Item {
    id: root
    width: 800
    height: 600

    property var player: null
    // Box widths at 360 px height: 1920 x 1080 and 1280 x 1024 (twoScreens.json).
    readonly property var boxWidthOf: ({ "Wide": 640, "Square": 450 })

    QtObject {
        id: recorder
        property var drops: []
        function onWindowDropped(drop, display, index, displayFrameWidth, displayFrameHeight, normalizedGeometry) {
            drops.push({
                "index": index,
                "width": displayFrameWidth,
                "height": displayFrameHeight,
                "tile": normalizedGeometry ? Qt.rect(normalizedGeometry.x, normalizedGeometry.y,
                                                     normalizedGeometry.width, normalizedGeometry.height) : null
            });
            drop.accept(Qt.MoveAction);
        }
    }

    DisplayFrame {
        id: frame
        x: 10
        y: 10
        display: ScreenList.screenForIndex(1)
        row: 1
        logic: recorder
        showSnapPoints: true
    }

    // An in-window drag carrying the arranger's type, dropped at its top-left corner.
    Item {
        id: dragger
        width: 1
        height: 1
        Drag.dragType: Drag.Internal
        Drag.keys: ["application/orlamo-player-id"]
        Drag.supportedActions: Qt.MoveAction
        Drag.proposedAction: Qt.MoveAction
    }

    SignalSpy {
        id: arrangeSpy
        signalName: "arrangeWindowRequested"
    }

    TestCase {
        id: testCase
        name: "DisplayFrame"
        when: windowShown
        visible: true

        function findChild(item, objectName) {
            // Popups declared in an item are in its data, not among its children.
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
            // A popup's items hang below its content item, which is no child of the popup.
            if (item.contentItem && item.contentItem.parent !== item) {
                return findChild(item.contentItem, objectName);
            }
            return null;
        }

        function snapAreas(item, result) {
            const children = item.children || [];
            for (let i = 0; i < children.length; ++i) {
                if (children[i].targetGeometry !== undefined && children[i].normalizedGeometry !== undefined) {
                    result.push(children[i]);
                }
                snapAreas(children[i], result);
            }
            return result;
        }

        function box() {
            return findChild(frame, "screenBox");
        }

        function playerNamed(id) {
            return OrlamoState.players.getPlayerByIdJson(JSON.stringify({ "id": id }));
        }

        function init() {
            recorder.drops = [];
            frame.showSnapPoints = true;
        }

        function cleanup() {
            dragger.Drag.active = false;
            arrangeSpy.target = null;
            arrangeSpy.clear();
            OrlamoState.players.identifyWindowsOnDisplay = -1;
            OrlamoState.players.clearAll();
            player = null;
        }

        function compareRect(actual, expected, message) {
            for (const name of ["x", "y", "width", "height"]) {
                fuzzyCompare(actual[name], expected[name], 1e-9, message + ": " + name);
            }
        }

        // Drags to a point of the box given in fractions; returns the highlighted tiles seen
        // while the drag hovers there.
        function dropAt(fx, fy) {
            const b = box();
            const point = b.mapToItem(root, fx * b.width, fy * b.height);
            dragger.x = point.x;
            dragger.y = point.y;
            dragger.Drag.active = true;
            const highlighted = snapAreas(frame, []).filter(area => area.background.opacity === 1);
            dragger.Drag.drop();
            return highlighted;
        }

        function test_boxKeepsTheDisplaysAspectRatio() {
            const b = box();
            compare(b.height, 360);
            compare(b.width, boxWidthOf[frame.display.name]);
            compare(frame.width, b.width);
            compare(findChild(frame, "screenLabel").text, "2. " + ScreenList.screenForIndex(1).name);
        }

        function test_tilesOfTheFrame() {
            // 4 halves, 4 thirds, 4 quarters, the centre and 9 ninths.
            compare(snapAreas(frame, []).length, 22);
        }

        // Where targets overlap the upper layer wins: thirds over halves at the edges, ninths
        // over quarters and over the centre tile.
        function test_snap_data() {
            const r = Qt.rect;
            return [
                { tag: "outer strip of the left edge: third", at: [1 / 64, 0.5], tile: r(0, 0, 1 / 3, 1) },
                { tag: "inner strip of the left edge: half", at: [3 / 64, 0.5], tile: r(0, 0, 1 / 2, 1) },
                { tag: "outer strip of the top edge: third", at: [0.5, 1 / 64], tile: r(0, 0, 1, 1 / 3) },
                { tag: "inner strip of the top edge: half", at: [0.5, 3 / 64], tile: r(0, 0, 1, 1 / 2) },
                { tag: "outer strip of the right edge: third", at: [63 / 64, 0.5], tile: r(2 / 3, 0, 1 / 3, 1) },
                { tag: "inner strip of the right edge: half", at: [61 / 64, 0.5], tile: r(1 / 2, 0, 1 / 2, 1) },
                { tag: "outer strip of the bottom edge: third", at: [0.5, 63 / 64], tile: r(0, 2 / 3, 1, 1 / 3) },
                { tag: "inner strip of the bottom edge: half", at: [0.5, 61 / 64], tile: r(0, 1 / 2, 1, 1 / 2) },
                { tag: "upper left ninth over its quarter", at: [0.2, 0.2], tile: r(0, 0, 1 / 3, 1 / 3) },
                { tag: "upper left quarter", at: [0.3, 0.3], tile: r(0, 0, 1 / 2, 1 / 2) },
                { tag: "upper right quarter", at: [0.7, 0.3], tile: r(1 / 2, 0, 1 / 2, 1 / 2) },
                { tag: "lower left quarter", at: [0.3, 0.7], tile: r(0, 1 / 2, 1 / 2, 1 / 2) },
                { tag: "lower right quarter", at: [0.7, 0.7], tile: r(1 / 2, 1 / 2, 1 / 2, 1 / 2) },
                { tag: "upper right ninth", at: [0.8, 0.2], tile: r(2 / 3, 0, 1 / 3, 1 / 3) },
                { tag: "upper centre ninth", at: [0.5, 0.15], tile: r(1 / 3, 0, 1 / 3, 1 / 3) },
                { tag: "middle left ninth", at: [0.15, 0.5], tile: r(0, 1 / 3, 1 / 3, 1 / 3) },
                { tag: "lower right ninth", at: [0.85, 0.85], tile: r(2 / 3, 2 / 3, 1 / 3, 1 / 3) },
                { tag: "centre ninth inside the centre tile's target", at: [0.5, 0.5], tile: r(1 / 3, 1 / 3, 1 / 3, 1 / 3) },
                { tag: "ring of the centre tile", at: [0.4, 0.4], tile: r(1 / 4, 1 / 4, 1 / 2, 1 / 2) },
                { tag: "in no target: free", at: [0.05, 0.1], tile: null },
                { tag: "between the targets of a corner: free", at: [0.9, 0.9], tile: null },
            ];
        }

        function test_snap(data) {
            const highlighted = dropAt(data.at[0], data.at[1]);
            compare(recorder.drops.length, 1);
            const drop = recorder.drops[0];
            compare(drop.index, 1);
            if (data.tile === null) {
                compare(drop.tile, null);
                compare(drop.width, boxWidthOf[frame.display.name]);
                compare(drop.height, 360);
                compare(highlighted.length, 0);
                return;
            }
            verify(drop.tile !== null, "a snap drop");
            compareRect(drop.tile, data.tile, "tile");
            // Exactly the tile that takes the drop is darkened while the drag hovers over it.
            compare(highlighted.length, 1);
            compareRect(highlighted[0].normalizedGeometry, data.tile, "highlighted tile");
        }

        function test_withoutSnappingEveryDropIsFree_data() {
            return [
                { tag: "centre", at: [0.5, 0.5] },
                { tag: "outer strip of the left edge", at: [1 / 64, 0.5] },
            ];
        }

        function test_withoutSnappingEveryDropIsFree(data) {
            frame.showSnapPoints = false;
            dropAt(data.at[0], data.at[1]);
            compare(recorder.drops.length, 1);
            compare(recorder.drops[0].tile, null);
        }

        function test_otherDragsAreNotTaken() {
            dragger.Drag.keys = ["text/uri-list"];
            dropAt(0.5, 0.5);
            dragger.Drag.keys = ["application/orlamo-player-id"];
            compare(recorder.drops.length, 0);
        }

        function visibleIndicators() {
            const b = box();
            const shown = [];
            const children = b.contentItem.children;
            for (let i = 0; i < children.length; ++i) {
                const child = children[i];
                if (child.playerState !== undefined && child.visible) {
                    shown.push(child.playerState.id);
                }
            }
            return shown;
        }

        // An indicator shows only in the frame of its window's display.
        function test_indicatorsOfThisDisplay_data() {
            return [
                { tag: "this display", displayIndex: 1, shown: true },
                { tag: "the other display", displayIndex: 0, shown: false },
                { tag: "unset", displayIndex: -1, shown: false },
                { tag: "a display that is not there", displayIndex: 5, shown: false },
            ];
        }

        function test_indicatorsOfThisDisplay(data) {
            player = playerNamed(OrlamoState.players.addPlayer());
            player.window.displayIndex = data.displayIndex;
            compare(visibleIndicators(), data.shown ? [player.id] : []);
        }

        function test_addedAndRemovedPlayersFollow() {
            const first = playerNamed(OrlamoState.players.addPlayer());
            const second = playerNamed(OrlamoState.players.addPlayer());
            first.window.displayIndex = 1;
            second.window.displayIndex = 1;
            compare(visibleIndicators().sort(), [first.id, second.id].sort());
            verify(OrlamoState.players.removePlayerById(first.id));
            compare(visibleIndicators(), [second.id]);
        }

        function openLayoutMenu() {
            const button = findChild(frame, "autoArrangeButton");
            mouseClick(button);
            const menu = findChild(button, "autoArrangeMenu");
            tryVerify(() => menu.opened);
            return menu;
        }

        // Each item of the layouts menu lays out the windows of this frame's display; the players
        // list decides their tiles by their numbers.
        function test_layoutsMenu_data() {
            const m = OrlamoEnum.ArrangeWindowMode;
            return [
                { tag: "Half Vertically", item: 0, text: "Half Vertically", tiles: [m.TileLeftHalf, m.TileRightHalf] },
                { tag: "Half Horizontally", item: 1, text: "Half Horizontally", tiles: [m.TileUpperHalf, m.TileLowerHalf] },
                { tag: "Quarters", item: 3, text: "Quarters", tiles: [m.TileUpperLeft, m.TileUpperRight] },
                { tag: "Thirds (Left to Right)", item: 5, text: "Thirds (Left to Right)",
                  tiles: [m.TileUpperLeftThird, m.TileUpperCenterThird] },
                { tag: "Thirds (Top to Bottom)", item: 6, text: "Thirds (Top to Bottom)",
                  tiles: [m.TileUpperLeftThird, m.TileMiddleLeftThird] },
                { tag: "Thirds (Corners First)", item: 7, text: "Thirds (Corners First)",
                  tiles: [m.TileUpperLeftThird, m.TileUpperRightThird] },
                { tag: "Large Center, Smaller Corners", item: 9, text: "Large Center, Smaller Corners",
                  tiles: [m.Center, m.TileUpperLeftThird] },
            ];
        }

        function test_layoutsMenu(data) {
            // Players 1 and 2 on this display, player 3 on the other one.
            const players = [1, 2, 3].map(() => playerNamed(OrlamoState.players.addPlayer()));
            players[0].window.displayIndex = 1;
            players[1].window.displayIndex = 1;
            players[2].window.displayIndex = 0;
            const requests = players.map(() => []);
            const handlers = players.map((p, i) => mode => requests[i].push(mode));
            players.forEach((p, i) => p.window.arrangeWindowRequested.connect(handlers[i]));

            const menu = openLayoutMenu();
            const item = menu.itemAt(data.item);
            compare(item.text, data.text);
            compare(item.icon.height, 48);
            verify(String(item.icon.source).startsWith("qrc:/icons/Orlamo/Tile_"));
            mouseClick(item);
            tryVerify(() => !menu.visible);

            players.forEach((p, i) => p.window.arrangeWindowRequested.disconnect(handlers[i]));
            compare(requests[0], [data.tiles[0]]);
            compare(requests[1], [data.tiles[1]]);
            compare(requests[2], []);
        }

        function test_layoutsMenuItems() {
            const menu = openLayoutMenu();
            compare(menu.width, 300);
            compare(menu.count, 10);
            for (const separator of [2, 4, 8]) {
                verify(menu.itemAt(separator).text === undefined, "separator at " + separator);
            }
            menu.close();
        }

        function test_layoutOnAnEmptyDisplayChangesNothing() {
            player = playerNamed(OrlamoState.players.addPlayer());
            player.window.displayIndex = 0;
            arrangeSpy.target = player.window;
            const menu = openLayoutMenu();
            mouseClick(menu.itemAt(3));
            compare(arrangeSpy.count, 0);
        }

        function test_identifyButton() {
            const button = findChild(frame, "identifyWindowsButton");
            const players = OrlamoState.players;
            // Hold: identified until the release.
            mousePress(button);
            tryVerify(() => players.identifyWindowsOnDisplay === 1, 5000);
            mouseRelease(button);
            compare(players.identifyWindowsOnDisplay, -1);
            // Double click: identified for a while; its own release does not end it.
            mouseDoubleClickSequence(button);
            compare(players.identifyWindowsOnDisplay, 1);
            compare(button.doubleClicked, false);
            // A single click ends a timed identification, also one of another display.
            mouseClick(button);
            compare(players.identifyWindowsOnDisplay, -1);
            players.identifyWindowsOnDisplayFor(0, 5);
            mouseClick(button);
            compare(players.identifyWindowsOnDisplay, -1);
        }
    }
}
