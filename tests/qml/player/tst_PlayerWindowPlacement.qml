import QtQuick
import QtTest
import Orlamo.Main

TestCase {
    id: testCase
    name: "PlayerWindowPlacement"
    when: windowShown

    PlayerFixture {
        id: fixture
    }

    function cleanup() {
        fixture.tearDown();
        wait(0);
    }

    function test_placementOnItsDisplay_data() {
        // Left: 1280 x 1024 at (0, 0); Right: 1920 x 1080 at (1280, 0).
        return [
            { tag: "first display", index: 0, expectedIndex: 0, rect: Qt.rect(320, 256, 640, 512) },
            { tag: "second display", index: 1, expectedIndex: 1, rect: Qt.rect(1760, 270, 960, 540) },
            { tag: "missing display falls back to the last", index: 3, expectedIndex: 1, rect: Qt.rect(1760, 270, 960, 540) },
            { tag: "unset display means the primary one", index: -1, expectedIndex: 0, rect: Qt.rect(320, 256, 640, 512) },
        ];
    }

    function test_placementOnItsDisplay(data) {
        const made = fixture.addPlayerWithWindow(player => {
            player.window.displayIndex = data.index;
        });
        compare(made.player.window.displayIndex, data.expectedIndex);
        compare(Qt.rect(made.window.x, made.window.y, made.window.width, made.window.height), data.rect);
        compare(made.window.screen.name, data.expectedIndex === 0 ? "Left" : "Right");
        compare(made.player.window.windowHandle, made.window);
    }
}
