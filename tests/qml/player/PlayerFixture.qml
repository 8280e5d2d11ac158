import QtQuick
import Orlamo.Main

// Players with their overlay windows, made the way the dashboard makes them, and taken down
// after each test with their media stopped first.
QtObject {
    id: fixture

    property Component windowComponent: Component {
        PlayerWindow {}
    }

    function addPlayer() {
        const id = OrlamoState.players.addPlayer();
        return OrlamoState.players.getPlayerById(id);
    }

    function openWindow(player) {
        const window = windowComponent.createObject(player, { playerState: player });
        player.window.windowHandle = window;
        return window;
    }

    function addPlayerWithWindow(setUp) {
        const player = addPlayer();
        if (setUp) {
            setUp(player);
        }
        return { player: player, window: openWindow(player) };
    }

    function addEntries(player, urls) {
        for (const url of urls) {
            player.playlist.addFile(url);
        }
    }

    // Every window lets go of its media before the players and windows go.
    function tearDown() {
        const players = OrlamoState.players;
        for (let row = 0; row < players.rowCount(); ++row) {
            const player = players.data(players.index(row, 0));
            const window = player ? player.window.windowHandle : null;
            if (window && window.logic) {
                window.logic.releaseMedia();
            }
        }
        players.clearAll();
        OrlamoState.globalOpacity = 1.0;
        OrlamoState.globalVolume = 1.0;
        OrlamoState.globallyMuted = false;
        ProgramSettings.general.maxOpacity = 0.75;
    }
}
