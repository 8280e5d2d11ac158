import QtQuick
import QtTest
import Orlamo.Main

// Where a player window goes and how it looks: displays, tiles, geometry written back, flags,
// opacity and colour per mode. Left: 1280 x 1024 at (0, 0); Right: 1920 x 1080 at (1280, 0).
TestCase {
    id: testCase
    name: "PlayerWindowPlacement"
    when: windowShown

    readonly property rect leftArea: Qt.rect(0, 0, 1280, 1024)
    readonly property rect rightArea: Qt.rect(1280, 0, 1920, 1080)

    PlayerFixture {
        id: fixture
    }

    function cleanup() {
        fixture.tearDown();
        wait(0);
    }

    function windowRect(window) {
        return Qt.rect(window.x, window.y, window.width, window.height);
    }

    function absolute(area, r) {
        return Qt.rect(area.x + r.x * area.width, area.y + r.y * area.height, r.width * area.width, r.height * area.height);
    }

    function fuzzyRect(actual, expected, message) {
        for (const key of ["x", "y", "width", "height"]) {
            fuzzyCompare(actual[key], expected[key], 1e-9, message + " " + key);
        }
    }

    function test_placementOnItsDisplay_data() {
        return [
            { tag: "first display", index: 0, expectedIndex: 0, screen: "Left", rect: Qt.rect(320, 256, 640, 512) },
            { tag: "second display", index: 1, expectedIndex: 1, screen: "Right", rect: Qt.rect(1760, 270, 960, 540) },
            { tag: "missing display falls back to the last", index: 3, expectedIndex: 1, screen: "Right",
              rect: Qt.rect(1760, 270, 960, 540) },
            { tag: "unset display means the primary one", index: -1, expectedIndex: 0, screen: "Left",
              rect: Qt.rect(320, 256, 640, 512) },
        ];
    }

    function test_placementOnItsDisplay(data) {
        const made = fixture.addPlayerWithWindow(player => {
            player.window.displayIndex = data.index;
        });
        compare(made.player.window.displayIndex, data.expectedIndex);
        compare(windowRect(made.window), data.rect);
        compare(made.window.screen.name, data.screen);
        compare(made.player.window.windowHandle, made.window);
        // The state keeps its fractions: only the display index is corrected.
        compare(made.player.window.geometry, Qt.rect(0.25, 0.25, 0.5, 0.5));
        // The platform's later screen reports must not move it or rewrite its display.
        wait(300);
        compare(made.player.window.displayIndex, data.expectedIndex, "after the event loop ran");
        compare(made.window.screen.name, data.screen, "after the event loop ran");
    }

    function test_titleNamesThePlayer_data() {
        return [
            { tag: "named", name: "Lobby screen", title: "Orlamo - Lobby screen" },
            { tag: "empty name, not the display name", name: "", title: "Orlamo - " },
        ];
    }

    function test_titleNamesThePlayer(data) {
        const made = fixture.addPlayerWithWindow(player => {
            player.name = data.name;
        });
        compare(made.window.title, data.title);
    }

    function test_followsTheGeometryOfItsState() {
        const made = fixture.addPlayerWithWindow(player => {
            player.window.displayIndex = 1;
        });
        made.player.window.geometry = Qt.rect(0.5, 0, 0.25, 1);
        compare(windowRect(made.window), Qt.rect(1280 + 960, 0, 480, 1080));
        made.player.window.x = 0;
        compare(made.window.x, 1280);
    }

    // A display index written by someone else (the arranger) takes the window to that display.
    function test_changeOfDisplayIndexMovesTheWindow() {
        const made = fixture.addPlayerWithWindow(null);
        compare(made.window.screen.name, "Left");
        made.player.window.displayIndex = 1;
        compare(made.window.screen.name, "Right");
        compare(windowRect(made.window), Qt.rect(1760, 270, 960, 540));
        compare(made.player.window.displayIndex, 1);

        // The arranger writes the geometry first and the display after it, or the other way round.
        made.player.window.geometry = Qt.rect(0, 0, 0.5, 0.5);
        made.player.window.displayIndex = 0;
        compare(windowRect(made.window), Qt.rect(0, 0, 640, 512));
        made.player.window.displayIndex = 1;
        made.player.window.geometry = Qt.rect(0.5, 0.5, 0.5, 0.5);
        compare(windowRect(made.window), Qt.rect(1280 + 960, 540, 960, 540));
        compare(made.window.screen.name, "Right");
    }

    // Leaving adjustment mode writes the window's own rectangle back, inside the limits the session
    // accepts, so that a later save cannot fail.
    function test_geometryWrittenBackOnLeavingAdjustment_data() {
        return [
            { tag: "unmoved", move: null, expected: Qt.rect(0.25, 0.25, 0.5, 0.5), screen: "Left" },
            { tag: "moved within the display", move: Qt.rect(128, 512, 640, 256), expected: Qt.rect(0.1, 0.5, 0.5, 0.25),
              screen: "Left" },
            { tag: "partly off the left and top edges", move: Qt.rect(-200, -100, 640, 512),
              expected: Qt.rect(0, 0, 0.5, 0.5), screen: "Left" },
            { tag: "partly off the bottom", move: Qt.rect(320, 900, 640, 512), expected: Qt.rect(0.25, 0.5, 0.5, 0.5),
              screen: "Left" },
            { tag: "larger than the display", move: Qt.rect(-10, 0, 1500, 2048), expected: Qt.rect(0, 0, 1, 1),
              screen: "Left" },
            { tag: "moved onto the second display", move: Qt.rect(1280 + 480, 540, 960, 540),
              expected: Qt.rect(0.25, 0.5, 0.5, 0.5), screen: "Right" },
        ];
    }

    function test_geometryWrittenBackOnLeavingAdjustment(data) {
        const made = fixture.addPlayerWithWindow(null);
        const state = made.player.window;
        const geometrySpy = signalSpy.createObject(testCase, { target: state, signalName: "geometryChanged" });
        state.repositionMode = true;
        if (data.move) {
            made.window.x = data.move.x;
            made.window.y = data.move.y;
            made.window.width = data.move.width;
            made.window.height = data.move.height;
        }
        state.repositionMode = false;
        fuzzyRect(state.geometry, data.expected, "geometry");
        compare(made.window.screen.name, data.screen);
        compare(state.displayIndex, data.screen === "Left" ? 0 : 1);
        compare(geometrySpy.count, data.move ? 1 : 0);
        for (const key of ["x", "y", "width", "height"]) {
            verify(state[key] >= 0 && state[key] <= 1, key + " within the session's limits");
        }
        // The window stands where the state says.
        fuzzyRect(windowRect(made.window), absolute(data.screen === "Left" ? leftArea : rightArea, data.expected), "window");
        geometrySpy.destroy();
    }

    function test_allTilePositions_data() {
        const third = 1 / 3;
        const m = OrlamoEnum;
        return [
            { tag: "TileUpperHalf", mode: m.TileUpperHalf, rect: Qt.rect(0, 0, 1, 0.5) },
            { tag: "TileLowerHalf", mode: m.TileLowerHalf, rect: Qt.rect(0, 0.5, 1, 0.5) },
            { tag: "TileLeftHalf", mode: m.TileLeftHalf, rect: Qt.rect(0, 0, 0.5, 1) },
            { tag: "TileRightHalf", mode: m.TileRightHalf, rect: Qt.rect(0.5, 0, 0.5, 1) },
            { tag: "TileUpperLeft", mode: m.TileUpperLeft, rect: Qt.rect(0, 0, 0.5, 0.5) },
            { tag: "TileUpperRight", mode: m.TileUpperRight, rect: Qt.rect(0.5, 0, 0.5, 0.5) },
            { tag: "TileLowerLeft", mode: m.TileLowerLeft, rect: Qt.rect(0, 0.5, 0.5, 0.5) },
            { tag: "TileLowerRight", mode: m.TileLowerRight, rect: Qt.rect(0.5, 0.5, 0.5, 0.5) },
            { tag: "TileUpperLeftThird", mode: m.TileUpperLeftThird, rect: Qt.rect(0, 0, third, third) },
            { tag: "TileUpperCenterThird", mode: m.TileUpperCenterThird, rect: Qt.rect(third, 0, third, third) },
            { tag: "TileUpperRightThird", mode: m.TileUpperRightThird, rect: Qt.rect(1 - third, 0, third, third) },
            { tag: "TileMiddleLeftThird", mode: m.TileMiddleLeftThird, rect: Qt.rect(0, third, third, third) },
            { tag: "TileMiddleCenterThird", mode: m.TileMiddleCenterThird, rect: Qt.rect(third, third, third, third) },
            { tag: "TileMiddleRightThird", mode: m.TileMiddleRightThird, rect: Qt.rect(1 - third, third, third, third) },
            { tag: "TileLowerLeftThird", mode: m.TileLowerLeftThird, rect: Qt.rect(0, 1 - third, third, third) },
            { tag: "TileLowerCenterThird", mode: m.TileLowerCenterThird, rect: Qt.rect(third, 1 - third, third, third) },
            { tag: "TileLowerRightThird", mode: m.TileLowerRightThird, rect: Qt.rect(1 - third, 1 - third, third, third) },
            { tag: "Center", mode: m.Center, rect: Qt.rect(0.25, 0.25, 0.5, 0.5) },
        ];
    }

    // Each tile in one write of the geometry, relative to the display the window is on.
    function test_allTilePositions(data) {
        const made = fixture.addPlayerWithWindow(player => {
            player.window.displayIndex = 1;
            // An earlier odd size must not carry over into the tile.
            player.window.geometry = Qt.rect(0.1, 0.2, 0.3, 0.7);
        });
        const state = made.player.window;
        const geometrySpy = signalSpy.createObject(testCase, { target: state, signalName: "geometryChanged" });
        made.window.showMaximized();
        state.requestArrangeWindow(data.mode);
        compare(geometrySpy.count, 1);
        compare(state.geometry, data.rect);
        compare(made.window.visibility, Window.Windowed);
        fuzzyRect(windowRect(made.window), absolute(rightArea, data.rect), "window");
        compare(made.window.screen.name, "Right");
        geometrySpy.destroy();
    }

    function test_invalidTileChangesNothing_data() {
        return [{ tag: "Invalid", mode: OrlamoEnum.Invalid }, { tag: "past the last", mode: 19 }, { tag: "negative", mode: -1 }];
    }

    function test_invalidTileChangesNothing(data) {
        const made = fixture.addPlayerWithWindow(null);
        const state = made.player.window;
        const geometrySpy = signalSpy.createObject(testCase, { target: state, signalName: "geometryChanged" });
        state.requestArrangeWindow(data.mode);
        compare(geometrySpy.count, 0);
        compare(state.geometry, Qt.rect(0.25, 0.25, 0.5, 0.5));
        compare(windowRect(made.window), Qt.rect(320, 256, 640, 512));
        geometrySpy.destroy();
    }

    // The window's behaviour keeps its one logic object while the state it reads changes.
    function test_oneLogicForTheWindowsLife() {
        const made = fixture.addPlayerWithWindow(null);
        const logic = made.window.logic;
        made.player.window.geometry = Qt.rect(0.1, 0.1, 0.3, 0.3);
        made.player.window.repositionMode = true;
        made.player.window.identifyWindow = true;
        made.player.window.displayIndex = 1;
        made.player.window.requestArrangeWindow(OrlamoEnum.Center);
        made.player.window.repositionMode = false;
        verify(made.window.logic === logic);
    }

    function test_flagsPerMode() {
        const made = fixture.addPlayerWithWindow(null);
        const always = Qt.Window | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint;
        const normalOnly = Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus | Qt.WindowTransparentForInput;
        const rows = [
            { mode: false, flags: always | normalOnly },
            { mode: true, flags: always },
            { mode: false, flags: always | normalOnly },
        ];
        for (const row of rows) {
            made.player.window.repositionMode = row.mode;
            compare(made.window.flags, row.flags, "adjustment mode " + row.mode);
        }
    }

    function test_opacityRule_data() {
        return [
            { tag: "product below the cap", window: 0.8, global: 0.5, max: 0.75, adjust: false, identify: false, opacity: 0.4 },
            { tag: "capped by the maximum", window: 1.0, global: 1.0, max: 0.75, adjust: false, identify: false, opacity: 0.75 },
            { tag: "no lower bound", window: 0.0, global: 1.0, max: 0.75, adjust: false, identify: false, opacity: 0.0 },
            { tag: "global opacity alone", window: 1.0, global: 0.3, max: 1.0, adjust: false, identify: false, opacity: 0.3 },
            { tag: "cap of zero", window: 0.9, global: 0.9, max: 0.0, adjust: false, identify: false, opacity: 0.0 },
            { tag: "identification", window: 0.8, global: 0.5, max: 0.75, adjust: false, identify: true, opacity: 0.5 },
            { tag: "identification above the cap", window: 1.0, global: 1.0, max: 0.2, adjust: false, identify: true, opacity: 0.5 },
            { tag: "adjustment mode", window: 0.1, global: 0.1, max: 0.1, adjust: true, identify: false, opacity: 1.0 },
            { tag: "adjustment mode while identifying", window: 0.8, global: 0.5, max: 0.75, adjust: true, identify: true, opacity: 1.0 },
        ];
    }

    function test_opacityRule(data) {
        const made = fixture.addPlayerWithWindow(null);
        made.player.window.opacity = data.window;
        OrlamoState.globalOpacity = data.global;
        ProgramSettings.general.maxOpacity = data.max;
        made.player.window.repositionMode = data.adjust;
        made.player.window.identifyWindow = data.identify;
        fuzzyCompare(made.window.opacity, data.opacity, 1e-6);
        compare(made.window.color, data.adjust ? made.window.palette.base : Qt.rgba(0, 0, 0, 0));
    }

    // The opacity follows every value it reads, without the window being made again.
    function test_opacityFollowsItsInputs() {
        const made = fixture.addPlayerWithWindow(null);
        ProgramSettings.general.maxOpacity = 1.0;
        made.player.window.opacity = 0.5;
        fuzzyCompare(made.window.opacity, 0.5, 1e-6);
        OrlamoState.globalOpacity = 0.5;
        fuzzyCompare(made.window.opacity, 0.25, 1e-6);
        ProgramSettings.general.maxOpacity = 0.1;
        fuzzyCompare(made.window.opacity, 0.1, 1e-6);
        made.player.window.identifyWindowFor(5);
        fuzzyCompare(made.window.opacity, 0.5, 1e-6);
        made.player.window.identifyWindow = false;
        fuzzyCompare(made.window.opacity, 0.1, 1e-6);
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
