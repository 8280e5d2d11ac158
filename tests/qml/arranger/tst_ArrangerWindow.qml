import QtQuick
import QtTest
import QtQuick.Templates as T
import Orlamo.Main

// The arranger dialog over both displays of twoScreens.json: 1920 x 1080 and 1280 x 1024.
Item {
    id: root
    width: 1400
    height: 700

    // Box widths at 360 px height, by display name.
    readonly property var boxWidthOf: ({ "Wide": 640, "Square": 450 })

    ArrangerWindow {
        id: arranger
    }

    Item {
        id: dragger
        width: 1
        height: 1
        Drag.dragType: Drag.Internal
        Drag.keys: ["application/orlamo-player-id"]
    }

    TestCase {
        id: testCase
        name: "ArrangerWindow"
        when: windowShown
        visible: true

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

        function frames() {
            const list = findChild(arranger, "displaysList");
            const result = [];
            for (let i = 0; i < list.count; ++i) {
                result.push(list.itemAt(i));
            }
            return result;
        }

        function visibleIndicators(frame) {
            const children = findChild(frame, "screenBox").contentItem.children;
            const shown = [];
            for (let i = 0; i < children.length; ++i) {
                if (children[i].playerState !== undefined && children[i].visible) {
                    shown.push(children[i].playerState.id);
                }
            }
            return shown;
        }

        function init() {
            root.width = 1400;
            ProgramSettings.dashboardWindow.arrangerSnapToTiles = true;
            arranger.open();
            tryVerify(() => arranger.opened);
        }

        function cleanup() {
            dragger.Drag.active = false;
            arranger.dragActive = false;
            arranger.close();
            tryVerify(() => !arranger.visible);
            ProgramSettings.dashboardWindow.arrangerSnapToTiles = true;
            OrlamoState.players.clearAll();
        }

        function test_oneFramePerDisplayKeepingItsAspectRatio() {
            const all = frames();
            compare(all.length, ScreenList.rowCount());
            compare(all.length, 2);
            for (let row = 0; row < all.length; ++row) {
                const frame = all[row];
                compare(frame.row, row);
                compare(frame.display, ScreenList.screenForIndex(row));
                const box = findChild(frame, "screenBox");
                compare(box.height, 360, frame.display.name);
                compare(box.width, boxWidthOf[frame.display.name], frame.display.name);
            }
        }

        function test_dialogSize_data() {
            return [
                // 640 + 10 + 450 px of frames and 20 px of padding.
                { tag: "frames fit", parentWidth: 1400, width: 1120, scrolls: false },
                { tag: "narrow parent", parentWidth: 800, width: 780, scrolls: true },
            ];
        }

        function test_dialogSize(data) {
            root.width = data.parentWidth;
            // The frames are made when the dialog first opens; their layout settles when polished.
            tryCompare(arranger, "width", data.width);
            compare(arranger.height, 450 + arranger.header.height + arranger.footer.height);
            compare(arranger.header.text, "Player Window Arrangement");
            compare(arranger.x, (root.width - arranger.width) / 2);
            const view = findChild(arranger, "arrangerDisplaysScrollView");
            const bar = view.T.ScrollBar.horizontal;
            // The layouts follow the new width when they are polished.
            tryVerify(() => (bar.size < 1) === data.scrolls, 5000, "size " + bar.size);
            compare(view.width, data.width - 20);
            compare(bar.stepSize, 0.1);
        }

        // Releasing a drag over a side strip scrolls that way while it hovers and refuses the drop.
        function test_sideStripsScrollAndRefuse() {
            root.width = 800;
            const view = findChild(arranger, "arrangerDisplaysScrollView");
            const bar = view.T.ScrollBar.horizontal;
            compare(bar.position, 0);
            const strip = findChild(arranger, "windowScrollRightDropArea");
            const point = strip.mapToItem(root, strip.width / 2, strip.height / 2);
            compare(strip.width, 10);
            dragger.x = point.x;
            dragger.y = point.y;
            dragger.Drag.active = true;
            tryVerify(() => bar.position > 0, 5000);
            compare(dragger.Drag.drop(), Qt.IgnoreAction);
        }

        // The switch and the stored setting stay equal both ways, also after the user toggled it.
        function test_snapSwitchFollowsTheSetting() {
            const toggle = findChild(arranger.footer, "showSnapSwitch");
            compare(toggle.text, "Snap Windows to Tiles");
            verify(toggle.checked);
            mouseClick(toggle);
            verify(!toggle.checked);
            compare(ProgramSettings.dashboardWindow.arrangerSnapToTiles, false);
            ProgramSettings.dashboardWindow.arrangerSnapToTiles = true;
            verify(toggle.checked);
            mouseClick(toggle);
            compare(ProgramSettings.dashboardWindow.arrangerSnapToTiles, false);
        }

        function test_snapTilesShowInEveryFrameDuringADrag_data() {
            return [
                { tag: "snapping on", snap: true },
                { tag: "snapping off", snap: false },
            ];
        }

        function test_snapTilesShowInEveryFrameDuringADrag(data) {
            ProgramSettings.dashboardWindow.arrangerSnapToTiles = data.snap;
            const all = frames();
            all.forEach(frame => verify(!frame.showSnapPoints));
            all[1].dragChanged(true);
            verify(arranger.dragActive);
            all.forEach(frame => compare(frame.showSnapPoints, data.snap));
            all[1].dragChanged(false);
            all.forEach(frame => verify(!frame.showSnapPoints));
        }

        // A drop in the other display's frame moves the miniature to that frame.
        function test_dropOnAnotherDisplay() {
            const player = OrlamoState.players.getPlayerByIdJson(
                JSON.stringify({ "id": OrlamoState.players.addPlayer() }));
            player.window.displayIndex = 0;
            const all = frames();
            compare(visibleIndicators(all[0]), [player.id]);
            compare(visibleIndicators(all[1]), []);
            const box = findChild(all[1], "screenBox");
            const drop = {
                "x": box.width / 2, "y": box.height / 2, "source": null, "accepted": true,
                "getDataAsString": () => player.playerIdJson, "acceptProposedAction": () => {}
            };
            arranger.logic.onWindowDropped(drop, all[1].display, all[1].row, box.width, box.height,
                                           Qt.rect(0, 0, 0.5, 1));
            compare(player.window.displayIndex, 1);
            compare(visibleIndicators(all[0]), []);
            compare(visibleIndicators(all[1]), [player.id]);
        }

        // The player's own window follows a drop on the other display's frame to that display.
        function test_dropOnAnotherDisplayMovesTheWindow() {
            const component = Qt.createComponent("qrc:/qt/qml/Orlamo/Main/player/PlayerWindow.qml");
            if (component.status !== Component.Ready) {
                skip("needs the player windows: " + component.errorString());
            }
            // Start on the display where a new window appears, the one at the desktop's origin;
            // drop on the other one.
            const first = ScreenList.screenForIndex(0).geometry;
            const from = first.x === 0 && first.y === 0 ? 0 : 1;
            const to = 1 - from;
            const player = OrlamoState.players.getPlayerByIdJson(
                JSON.stringify({ "id": OrlamoState.players.addPlayer() }));
            player.window.geometry = Qt.rect(0.25, 0.25, 0.5, 0.5);
            player.window.displayIndex = from;
            const window = component.createObject(player, { "playerState": player });
            verify(window !== null, component.errorString());
            // The dashboard's stand-in for the player window has no logic and never moves.
            if (window.logic === undefined) {
                window.destroy();
                skip("needs the player windows, not their stand-in");
            }
            // A window's screen reads as screen information: compare the displays by name.
            tryVerify(() => window.screen.name === ScreenList.screenForIndex(from).name);
            const target = frames()[to];
            const box = findChild(target, "screenBox");
            const drop = {
                "x": box.width / 2, "y": box.height / 2, "source": null, "accepted": true,
                "getDataAsString": () => player.playerIdJson, "acceptProposedAction": () => {}
            };
            arranger.logic.onWindowDropped(drop, target.display, target.row, box.width, box.height,
                                           Qt.rect(0.5, 0, 0.5, 1));
            tryVerify(() => window.screen.name === ScreenList.screenForIndex(to).name, 5000,
                      "on " + window.screen.name);
            const available = ScreenList.screenForIndex(to).availableGeometry;
            tryCompare(window, "x", available.x + available.width / 2);
            compare(window.width, available.width / 2);
            compare(player.window.displayIndex, to);
        }

        function test_okCloses() {
            const ok = findChild(arranger.footer, "okButton");
            compare(ok.text, "OK");
            mouseClick(ok);
            tryVerify(() => !arranger.visible);
        }
    }
}
