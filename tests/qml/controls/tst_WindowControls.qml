import QtQuick
import QtTest
import Orlamo.Main
import Orlamo.Icons
import Orlamo.Style as Style

import "ControlsTestUtils.js" as Utils
import "../../../qml/Orlamo/Main/controls/WindowControlsLogic.js" as Logic

Item {
    id: root
    width: 800
    height: 800

    Component {
        id: controlsComponent
        WindowControls {
            width: root.width
        }
    }

    Component {
        id: menuComponent
        TileWindowMenu {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // Small stand-ins for the logic: a window state and a view that lends its palette.
    Component {
        id: fakeWindowState
        QtObject {
            property int aspectRatioMode: Qt.KeepAspectRatio
        }
    }
    Component {
        id: fakeView
        QtObject {
            property QtObject palette: QtObject {
                property color window
                property color highlight: "#764d75"
                property color buttonText: "#101010"
            }
        }
    }

    TestCase {
        name: "WindowControls"
        when: windowShown

        property var player: null
        property var view: null

        function init() {
            player = OrlamoState.players.getPlayerById(OrlamoState.players.addPlayer());
            view = controlsComponent.createObject(root, { windowState: player.window });
            waitForRendering(view);
        }

        function cleanup() {
            view.destroy();
            view = null;
            wait(0);
            OrlamoState.players.clearAll();
            player = null;
        }

        function identifyButton() {
            return Utils.button(view, "Identify Window (Hold or Double Click)");
        }

        function test_holdingIdentifyShowsTheOverlayUntilRelease() {
            compare(Qt.styleHints.mousePressAndHoldInterval, 150);
            const button = identifyButton();
            mousePress(button);
            tryCompare(player.window, "identifyWindow", true);
            mouseRelease(button);
            compare(player.window.identifyWindow, false);
        }

        function test_clickEndsARunningIdentification_data() {
            return [
                { tag: "none running", running: false },
                { tag: "timed, from a tile or double click", running: true },
            ];
        }

        function test_clickEndsARunningIdentification(data) {
            if (data.running) {
                player.window.identifyWindowFor(5);
                verify(player.window.identifyWindow);
            }
            mouseClick(identifyButton());
            compare(player.window.identifyWindow, false);
        }

        function test_doubleClickIdentifiesForFiveSeconds() {
            const button = identifyButton();
            const changes = createTemporaryObject(spyComponent, root, { target: player.window, signalName: "identifyWindowChanged" });
            mouseDoubleClickSequence(button);
            // The release that ends the double click leaves the identification running.
            verify(player.window.identifyWindow);
            compare(button.doubleClicked, false);
            // A later plain click still ends it at once.
            mouseClick(button);
            compare(player.window.identifyWindow, false);

            // Left alone, the state switches it off after its 5 seconds.
            mouseDoubleClickSequence(button);
            verify(player.window.identifyWindow);
            changes.clear();
            tryCompare(player.window, "identifyWindow", false, 60000);
            compare(changes.count, 1);
        }

        function test_adjustButtonInvertsTheModeAndFollowsIt() {
            const button = Utils.button(view, "Adjust Window");
            verify(!button.highlighted);
            mouseClick(button);
            verify(player.window.repositionMode);
            verify(button.highlighted);
            compare(button.text, "Adjusting Window");
            mouseClick(button);
            verify(!player.window.repositionMode);
            // Switched on elsewhere (the window's own Done, the arranger): the button follows.
            player.window.repositionMode = true;
            verify(button.highlighted);
            compare(button.text, "Adjusting Window");
        }

        function test_opacitySliderWritesEveryMoveAndFollowsTheState() {
            const slider = Utils.findChild(view, c => c.text === "Window Opacity: %1%");
            const percent = Utils.findChild(view, c => c.text === "50%");
            verify(slider && percent);
            compare(slider.value, 0.5);
            const changes = createTemporaryObject(spyComponent, root, { target: player.window, signalName: "opacityChanged" });

            mousePress(slider, slider.width / 2, slider.height / 2);
            mouseMove(slider, slider.width * 0.75, slider.height / 2);
            const whileDragging = player.window.opacity;
            verify(whileDragging > 0.6, "opacity while dragging " + whileDragging);
            compare(percent.text, (whileDragging * 100).toFixed(0) + "%");
            mouseMove(slider, -40, slider.height / 2);
            mouseRelease(slider, -40, slider.height / 2);
            compare(player.window.opacity, 0);
            compare(percent.text, "0%");

            changes.clear();
            player.window.opacity = 0.8;
            compare(slider.value, 0.8);
            compare(percent.text, "80%");
            compare(changes.count, 1);
        }

        function test_fitModeButtons_data() {
            return [
                { tag: "scale", text: "Scale Video to Fit", mode: Qt.KeepAspectRatio },
                { tag: "crop", text: "Crop Video to Fit", mode: Qt.KeepAspectRatioByExpanding },
                { tag: "stretch", text: "Stretch Video to Fit", mode: Qt.IgnoreAspectRatio },
            ];
        }

        function test_fitModeButtons(data) {
            const all = test_fitModeButtons_data().map(row => Utils.button(view, row.text));
            const highlight = view.logic.getButtonColorForAspectRatioModeButton(player.window.aspectRatioMode);
            verify(!Qt.colorEqual(highlight, view.palette.buttonText));
            // A new window scales.
            verify(Qt.colorEqual(all[0].icon.color, highlight));

            player.window.aspectRatioMode = Qt.KeepAspectRatio;
            mouseClick(Utils.button(view, data.text));
            compare(player.window.aspectRatioMode, data.mode);
            for (let i = 0; i < all.length; ++i) {
                const expected = all[i].text === data.text ? highlight : view.palette.buttonText;
                verify(Qt.colorEqual(all[i].icon.color, expected), all[i].text);
            }
            // Changed elsewhere (a loaded session): the highlight moves along.
            player.window.aspectRatioMode = Qt.IgnoreAspectRatio;
            verify(Qt.colorEqual(all[2].icon.color, highlight));
            verify(Qt.colorEqual(all[0].icon.color, view.palette.buttonText));
        }

        function test_fitModeColour_data() {
            return [
                { tag: "current mode, light scheme", window: "#f0f0f0", current: true, expected: "#764d75" },
                { tag: "current mode, dark scheme", window: "#202020", current: true, expected: Qt.lighter("#764d75", 1.75) },
                { tag: "other mode, light scheme", window: "#f0f0f0", current: false, expected: "#101010" },
                { tag: "other mode, dark scheme", window: "#202020", current: false, expected: "#101010" },
            ];
        }

        function test_fitModeColour(data) {
            const state = createTemporaryObject(fakeWindowState, root, { aspectRatioMode: Qt.KeepAspectRatioByExpanding });
            const paletteView = createTemporaryObject(fakeView, root);
            paletteView.palette.window = data.window;
            const logic = new Logic.WindowControlsLogic(state, paletteView);
            // Handed out without its object, as a binding may do.
            const colourFor = logic.getButtonColorForAspectRatioModeButton;
            const mode = data.current ? Qt.KeepAspectRatioByExpanding : Qt.IgnoreAspectRatio;
            verify(Qt.colorEqual(colourFor(mode), data.expected), String(colourFor(mode)));
        }

        function test_tileButtonOpensTheMenuForThisWindow() {
            const button = Utils.button(view, "Arrange Window...");
            let menu = null;
            for (let i = 0; i < button.data.length; ++i) {
                if (button.data[i] instanceof Style.Menu) {
                    menu = button.data[i];
                }
            }
            verify(menu);
            verify(!menu.visible);
            compare(menu.windowState, player.window);
            mouseClick(button);
            tryCompare(menu, "opened", true);
            menu.close();
            tryCompare(menu, "visible", false);
        }

        function test_tileMenuChoice_data() {
            const M = OrlamoEnum.ArrangeWindowMode;
            return [
                { tag: "Center", mode: M.Center },
                { tag: "Upper Half", mode: M.TileUpperHalf },
                { tag: "Lower Half", mode: M.TileLowerHalf },
                { tag: "Left Half", mode: M.TileLeftHalf },
                { tag: "Right Half", mode: M.TileRightHalf },
                { tag: "Upper Left Quarter", mode: M.TileUpperLeft },
                { tag: "Upper Right Quarter", mode: M.TileUpperRight },
                { tag: "Lower Left Quarter", mode: M.TileLowerLeft },
                { tag: "Lower Right Quarter", mode: M.TileLowerRight },
                { tag: "Upper Left Third", mode: M.TileUpperLeftThird },
                { tag: "Upper Center Third", mode: M.TileUpperCenterThird },
                { tag: "Upper Right Third", mode: M.TileUpperRightThird },
                { tag: "Middle Left Third", mode: M.TileMiddleLeftThird },
                { tag: "Middle Center Third", mode: M.TileMiddleCenterThird },
                { tag: "Middle Right Third", mode: M.TileMiddleRightThird },
                { tag: "Lower Left Third", mode: M.TileLowerLeftThird },
                { tag: "Lower Center Third", mode: M.TileLowerCenterThird },
                { tag: "Lower Right Third", mode: M.TileLowerRightThird },
            ];
        }

        function test_tileMenuChoice(data) {
            const menu = createTemporaryObject(menuComponent, root, { windowState: player.window });
            const requests = createTemporaryObject(spyComponent, root, { target: player.window, signalName: "arrangeWindowRequested" });
            menu.open();
            tryCompare(menu, "opened", true);
            let item = null;
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).text === data.tag) {
                    item = menu.itemAt(i);
                }
            }
            verify(item, "menu entry " + data.tag);
            verify(String(item.icon.source).startsWith("qrc:/icons/Orlamo/Tile_"));
            mouseClick(item);
            compare(requests.count, 1);
            compare(requests.signalArguments[0][0], data.mode);
            // The state identifies the window while it moves.
            verify(player.window.identifyWindow);
            tryCompare(menu, "visible", false);
        }

        function test_tileMenuHoldsEighteenEntriesInFourGroups() {
            const menu = createTemporaryObject(menuComponent, root, { windowState: player.window });
            const kinds = [];
            for (let i = 0; i < menu.count; ++i) {
                kinds.push(menu.itemAt(i) instanceof Style.MenuSeparator ? "|" : "x");
            }
            compare(kinds.join(""), "x|xxxx|xxxx|xxxxxxxxx");
        }
    }
}
