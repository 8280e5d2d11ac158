import QtQuick
import QtTest
import Orlamo.Main

Item {
    id: scene
    width: 1400
    height: 400

    DashboardHeader {
        id: header
        width: scene.width
    }

    DashboardFooter {
        id: footer
        y: 200
        width: scene.width
        arrangerWindow: arranger
        // Grey, so that the darkening shows: black text stays black.
        palette.text: "#808080"
    }

    ArrangerWindow {
        id: arranger
    }

    TestCase {
        name: "DashboardFooter"
        when: windowShown

        function control(name) {
            const item = findChild(footer, name) || findChild(header, name);
            verify(item, "no control " + name);
            return item;
        }

        // Adds one player per row of [playing, paused] and gives back their states.
        function addPlayers(rows) {
            const players = [];
            for (const [playing, paused] of rows) {
                const id = OrlamoState.players.addPlayer();
                const player = OrlamoState.players.getPlayerByIdJson(JSON.stringify({ id: id }));
                player.nowPlaying.playing = playing;
                player.nowPlaying.paused = paused;
                players.push(player);
            }
            return players;
        }

        function cleanup() {
            arranger.close();
            OrlamoState.players.identifyAllWindows = false;
            OrlamoState.players.clearAll();
            OrlamoState.globalOpacity = 1.0;
            OrlamoState.globalVolume = 1.0;
            OrlamoState.globallyMuted = false;
            ProgramSettings.general.maxOpacity = 0.75;
            mouseMove(scene, 1, 1);
        }

        function test_enableRules_data() {
            return [
                { tag: "no players", players: [], play: false, pause: false, stop: false },
                { tag: "none playing", players: [[false, false], [false, false]], play: true, pause: false, stop: false },
                { tag: "two playing, one of them paused", players: [[true, false], [true, true], [false, false]],
                  play: true, pause: true, stop: true },
                { tag: "all playing unpaused", players: [[true, false], [true, false], [true, false]],
                  play: false, pause: true, stop: true },
                { tag: "all playing ones paused", players: [[true, true], [true, true], [false, false]],
                  play: true, pause: false, stop: true },
                { tag: "every player paused", players: [[true, true]], play: true, pause: false, stop: true },
                // Counts that cannot happen: the rules go on with the negative number.
                { tag: "more paused than playing", players: [[false, true]], play: true, pause: false, stop: false },
            ];
        }

        function test_enableRules(data) {
            addPlayers(data.players);
            compare(control("playButton").enabled, data.play, "Play All");
            compare(control("pauseButton").enabled, data.pause, "Pause All");
            compare(control("stopButton").enabled, data.stop, "Stop All");
            for (const name of ["globalOpacitySlider", "globalVolumeSlider", "globalMuteButton",
                                "autoArrangeButton", "identifyWindowsButton"]) {
                verify(control(name).enabled, name + " stays enabled");
            }
        }

        // The buttons follow the counts as players start, pause and stop.
        function test_enableRulesFollowTheCounts() {
            const [first, second] = addPlayers([[false, false], [false, false]]);
            const states = () => [control("playButton").enabled, control("pauseButton").enabled,
                                  control("stopButton").enabled];
            compare(states(), [true, false, false]);
            first.nowPlaying.playing = true;
            compare(states(), [true, true, true]);
            second.nowPlaying.playing = true;
            compare(states(), [false, true, true]);
            first.nowPlaying.paused = true;
            second.nowPlaying.paused = true;
            compare(states(), [true, false, true]);
            first.nowPlaying.playing = false;
            second.nowPlaying.playing = false;
            compare(states(), [true, false, false]);
            OrlamoState.players.clearAll();
            compare(states(), [false, false, false]);
        }

        function test_playbackButtonsAskEveryPlayer_data() {
            return [
                { tag: "Play All", button: "playButton", start: [false, false], intent: "playingChanging", value: true },
                { tag: "Pause All", button: "pauseButton", start: [true, false], intent: "pausedChanging", value: true },
                { tag: "Stop All", button: "stopButton", start: [true, false], intent: "playingChanging", value: false },
            ];
        }

        function test_playbackButtonsAskEveryPlayer(data) {
            const players = addPlayers([data.start, data.start]);
            const spies = players.map(player => {
                const spy = createTemporaryQmlObject("import QtTest; SignalSpy {}", scene);
                spy.target = player.nowPlaying;
                spy.signalName = data.intent;
                return spy;
            });
            mouseClick(control(data.button));
            for (const spy of spies) {
                compare(spy.count, 1);
                compare(spy.signalArguments[0][0], data.value);
            }
        }

        function test_opacityReadOut_data() {
            return [
                { tag: "above the cap", opacity: 0.9, cap: 0.75, text: "90%", limited: true },
                { tag: "at the cap", opacity: 0.75, cap: 0.75, text: "75%", limited: false },
                { tag: "below the cap", opacity: 0.5, cap: 0.75, text: "50%", limited: false },
                { tag: "cap raised above it", opacity: 0.9, cap: 0.95, text: "90%", limited: false },
                { tag: "cap at nothing", opacity: 0.01, cap: 0, text: "1%", limited: true },
            ];
        }

        function test_opacityReadOut(data) {
            OrlamoState.globalOpacity = data.opacity;
            ProgramSettings.general.maxOpacity = data.cap;
            const readOut = control("globalOpacityPercent");
            const toolTip = control("globalOpacityPercentToolTip");
            compare(readOut.text, data.text);
            compare(readOut.font.italic, data.limited);
            compare(String(readOut.color), data.limited ? "#666666" : "#808080");

            mouseMove(readOut, readOut.width / 2, readOut.height / 2);
            if (data.limited) {
                tryCompare(toolTip, "visible", true, 60000);
                compare(toolTip.text, "Max opacity is limited to %1% by user settings. See settings menu to change."
                        .arg((data.cap * 100).toFixed(0)));
            } else {
                compare(toolTip.visible, false);
            }
            mouseMove(scene, 1, 1);
            tryCompare(toolTip, "visible", false, 60000);
        }

        // Lowering the global opacity under the cap while the tip shows takes it away.
        function test_opacityToolTipFollowsTheState() {
            OrlamoState.globalOpacity = 0.9;
            const readOut = control("globalOpacityPercent");
            const toolTip = control("globalOpacityPercentToolTip");
            mouseMove(readOut, readOut.width / 2, readOut.height / 2);
            tryCompare(toolTip, "visible", true, 60000);
            OrlamoState.globalOpacity = 0.6;
            tryCompare(toolTip, "visible", false, 60000);
            compare(readOut.font.italic, false);
        }

        function test_slidersWriteTheState_data() {
            return [
                { tag: "opacity", slider: "globalOpacitySlider", property: "globalOpacity" },
                { tag: "volume", slider: "globalVolumeSlider", property: "globalVolume" },
            ];
        }

        function test_slidersWriteTheState(data) {
            OrlamoState[data.property] = 0.5;
            const slider = control(data.slider);
            compare(slider.value, 0.5);
            slider.forceActiveFocus();
            keyClick(Qt.Key_Left);
            fuzzyCompare(OrlamoState[data.property], 0.49, 1e-9);
            // The binding survives the user's move.
            OrlamoState[data.property] = 0.2;
            compare(slider.value, 0.2);
        }

        // A loaded session moves the volume slider and read-out with no further change.
        SignalSpy {
            id: volumeChanges
            target: OrlamoState
            signalName: "globalVolumeChanged"
        }

        function test_volumeFollowsTheState() {
            volumeChanges.clear();
            OrlamoState.globalVolume = 0.4;
            compare(control("globalVolumeSlider").value, 0.4);
            compare(control("globalVolumePercent").text, "40%");
            compare(volumeChanges.count, 1);
        }

        function test_muteToggles() {
            const button = control("globalMuteButton");
            compare(button.text, "Global Mute");
            mouseClick(button);
            compare(OrlamoState.globallyMuted, true);
            compare(button.text, "Global Unmute");
            compare(String(button.icon.source), "qrc:/icons/FontAwesome/volume-xmark.svg");
            mouseClick(button);
            compare(OrlamoState.globallyMuted, false);
            compare(button.text, "Global Mute");
            compare(String(button.icon.source), "qrc:/icons/FontAwesome/volume-high.svg");
        }

        function test_arrangeOpensTheArranger() {
            mouseClick(control("autoArrangeButton"));
            tryCompare(arranger, "opened", true, 60000);
        }

        function test_addPlayer() {
            mouseClick(control("newPlayerButton"));
            compare(OrlamoState.players.count, 1);
            mouseClick(control("newPlayerButton"));
            compare(OrlamoState.players.count, 2);
        }

        function test_identifyWhileHeld() {
            const [player] = addPlayers([[false, false]]);
            const button = control("identifyWindowsButton");
            mousePress(button);
            tryCompare(OrlamoState.players, "identifyAllWindows", true, 60000);
            compare(player.window.identifyWindow, true);
            mouseRelease(button);
            compare(OrlamoState.players.identifyAllWindows, false);
            compare(player.window.identifyWindow, false);
        }

        function test_identifyForFiveSecondsOnDoubleClick() {
            const [player] = addPlayers([[false, false]]);
            const button = control("identifyWindowsButton");
            mouseDoubleClickSequence(button);
            // The release that ends the double click leaves the overlays up...
            compare(OrlamoState.players.identifyAllWindows, true);
            compare(player.window.identifyWindow, true);
            compare(button.doubleClicked, false);
            // ... until the timer runs out.
            tryCompare(OrlamoState.players, "identifyAllWindows", false, 60000);
            compare(player.window.identifyWindow, false);
        }

        function test_singleClickHidesAtOnce() {
            addPlayers([[false, false]]);
            const button = control("identifyWindowsButton");
            mouseDoubleClickSequence(button);
            compare(OrlamoState.players.identifyAllWindows, true);
            mouseClick(button);
            compare(OrlamoState.players.identifyAllWindows, false);
        }
    }
}
