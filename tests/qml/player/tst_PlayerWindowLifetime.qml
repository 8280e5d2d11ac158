import QtQuick
import QtTest
import QtMultimedia
import Orlamo.Main

// Windows go while their media play: the player removed, all players cleared, a session loaded in
// their place. Destroying a playing video output used to corrupt the heap, so any fault here ends
// the whole test program.
TestCase {
    id: testCase
    name: "PlayerWindowLifetime"
    when: windowShown

    readonly property int patience: 60000

    PlayerFixture {
        id: fixture
    }

    // The dashboard's part: a window for every player that joins.
    Connections {
        id: dashboardStandIn
        enabled: false
        target: OrlamoState.players
        function onPlayerAdded(id) {
            fixture.openWindow(OrlamoState.players.getPlayerById(id));
        }
    }

    function cleanup() {
        dashboardStandIn.enabled = false;
        fixture.tearDown();
        wait(0);
    }

    function playingPlayer(files) {
        const made = fixture.addPlayerWithWindow(player => {
            fixture.addEntries(player, files.map(name => fixtures[name]));
            player.playlist.options.loopAll = true;
        });
        made.window.stillImageDuration = 300;
        made.player.nowPlaying.trySetPlaying(true);
        tryCompare(made.player.nowPlaying, "playing", true, patience);
        return made;
    }

    function windowGoes(window) {
        const gone = signalSpy.createObject(testCase, { target: window, signalName: "closing" });
        return gone;
    }

    function test_removingAPlayerWhileItPlays_data() {
        return [{ tag: "video", files: ["mp4"] }, { tag: "picture", files: ["gif"] }, { tag: "both", files: ["webm", "png"] }];
    }

    function test_removingAPlayerWhileItPlays(data) {
        const made = playingPlayer(data.files);
        const other = playingPlayer(["mkv"]);
        const closing = windowGoes(made.window);
        verify(OrlamoState.players.removePlayerById(made.player.id));
        compare(closing.count, 1);
        // The closing window let go of its media before it went.
        wait(50);
        compare(OrlamoState.players.count, 1);
        compare(other.player.nowPlaying.playing, true);
        closing.destroy();
    }

    function test_cloneThenRemoveBoth() {
        const made = playingPlayer(["mp4", "gif"]);
        dashboardStandIn.enabled = true;
        const cloneId = OrlamoState.players.clonePlayerById(made.player.id);
        const clone = OrlamoState.players.getPlayerById(cloneId);
        verify(clone.window.windowHandle !== null);
        verify(clone.window.windowHandle !== made.window);
        compare(clone.playlist.count, 2);
        clone.nowPlaying.trySetPlaying(true);
        tryCompare(clone.nowPlaying, "playing", true, patience);
        verify(OrlamoState.players.removePlayerById(made.player.id));
        wait(50);
        compare(clone.nowPlaying.playing, true, "the clone plays on");
        verify(OrlamoState.players.removePlayerById(cloneId));
        wait(50);
        compare(OrlamoState.players.count, 0);
    }

    function test_clearingAllPlayersWhileTheyPlay() {
        playingPlayer(["mp4"]);
        playingPlayer(["png", "mov"]);
        playingPlayer(["animatedWebp"]);
        OrlamoState.players.clearAll();
        wait(50);
        compare(OrlamoState.players.count, 0);
        compare(OrlamoState.players.playingCount, 0);
    }

    // A session opened over playing players replaces them; its own player starts by auto-play.
    function test_sessionReplacesPlayingPlayers() {
        playingPlayer(["mp4"]);
        playingPlayer(["gif"]);
        dashboardStandIn.enabled = true;
        const loaded = signalSpy.createObject(testCase, { target: OrlamoState, signalName: "sessionLoaded" });
        OrlamoState.openSession(fixtures.session);
        tryCompare(loaded, "count", 1, patience);
        compare(OrlamoState.players.count, 1);
        const replacement = OrlamoState.players.data(OrlamoState.players.index(0, 0));
        compare(replacement.name, "Replacement");
        verify(replacement.window.windowHandle !== null);
        tryCompare(replacement.nowPlaying, "playing", true, patience);

        // And a new session clears the replacement too.
        OrlamoState.newSession();
        tryCompare(loaded, "count", 2, patience);
        wait(50);
        compare(OrlamoState.players.count, 0);
        loaded.destroy();
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
