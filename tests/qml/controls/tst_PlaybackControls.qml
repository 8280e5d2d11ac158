import QtQuick
import QtTest
import Orlamo.Main
import Orlamo.Icons

import "ControlsTestUtils.js" as Utils

Item {
    id: root
    width: 900
    height: 200

    Component {
        id: playbackComponent
        PlaybackControls {
            width: root.width
        }
    }

    SignalSpy {
        id: playingIntents
        signalName: "playingChanging"
    }
    SignalSpy {
        id: pausedIntents
        signalName: "pausedChanging"
    }
    SignalSpy {
        id: seekIntents
        signalName: "userSeeked"
    }

    TestCase {
        name: "PlaybackControls"
        when: windowShown

        property var player: null
        property var view: null

        function init() {
            player = OrlamoState.players.getPlayerById(OrlamoState.players.addPlayer());
            view = playbackComponent.createObject(root, { playerState: player });
            for (const spy of [playingIntents, pausedIntents, seekIntents]) {
                spy.target = player.nowPlaying;
                spy.clear();
            }
            waitForRendering(view);
        }

        function cleanup() {
            view.destroy();
            view = null;
            wait(0);
            OrlamoState.players.clearAll();
            player = null;
        }

        function argsOf(spy) {
            const args = [];
            for (let i = 0; i < spy.count; ++i) {
                args.push(spy.signalArguments[i][0]);
            }
            return args;
        }

        // What the player window reports back; the controls themselves never write these.
        function report(playing, paused) {
            player.nowPlaying.playing = playing;
            player.nowPlaying.paused = paused;
            for (const spy of [playingIntents, pausedIntents]) {
                spy.clear();
            }
        }

        function addEntries(names) {
            for (const name of names) {
                player.playlist.addFromEntryJson(player.playlist.count, Utils.entryJson(name));
            }
        }

        function slider() {
            return Utils.findChild(view, c => c.stepSize === 1.0 && c.live !== undefined);
        }

        // Elapsed time, name of the playing entry, remaining time.
        function infoLine() {
            const name = Utils.findChild(view, c => c.elide === Text.ElideMiddle);
            const labels = [];
            for (let i = 0; i < name.parent.children.length; ++i) {
                labels.push(name.parent.children[i]);
            }
            return labels;
        }

        function infoTexts() {
            return infoLine().map(c => c.text);
        }

        function test_playButtonAsksForTheIntentOnly_data() {
            return [
                { tag: "stopped", playing: false, paused: false, shows: "Play", playingAsked: [true], pausedAsked: [] },
                { tag: "stopped with a pause left over", playing: false, paused: true, shows: "Play", playingAsked: [true], pausedAsked: [false] },
                { tag: "playing", playing: true, paused: false, shows: "Pause", playingAsked: [], pausedAsked: [true] },
                { tag: "paused", playing: true, paused: true, shows: "Play", playingAsked: [], pausedAsked: [false] },
            ];
        }

        function test_playButtonAsksForTheIntentOnly(data) {
            report(data.playing, data.paused);
            const play = Utils.button(view, data.shows);
            verify(play, "button shows " + data.shows);
            compare(String(play.icon.source), data.shows === "Play" ? FontAwesomeIcons.Play : FontAwesomeIcons.Pause);
            mouseClick(play);
            compare(argsOf(playingIntents), data.playingAsked);
            compare(argsOf(pausedIntents), data.pausedAsked);
            // Only the player window writes these back.
            compare(player.nowPlaying.playing, data.playing);
            compare(player.nowPlaying.paused, data.paused);
        }

        function test_stopButton_data() {
            return [
                { tag: "stopped", playing: false, paused: false, asked: [] },
                { tag: "playing", playing: true, paused: false, asked: [false] },
                { tag: "paused", playing: true, paused: true, asked: [false] },
            ];
        }

        function test_stopButton(data) {
            report(data.playing, data.paused);
            mouseClick(Utils.button(view, "Stop"));
            compare(argsOf(playingIntents), data.asked);
            compare(pausedIntents.count, 0);
            compare(player.nowPlaying.playing, data.playing);
        }

        function test_nothingPlayedYet() {
            compare(infoTexts(), ["00:00:00", "", "00:00:00"]);
            verify(!slider().enabled);
            verify(!Utils.button(view, "Previous Track").enabled);
        }

        function test_timesAndNameFollowThePlayingEntry() {
            addEntries(["first", "second"]);
            mouseClick(Utils.button(view, "Next Track"));
            compare(player.playlist.playingIndex, 0);
            compare(infoTexts()[1], "first");
            player.nowPlaying.duration = 125000;
            player.nowPlaying.position = 65500;
            compare(infoTexts(), ["00:01:05", "first", "00:00:59"]);
            mouseClick(Utils.button(view, "Next Track"));
            compare(infoTexts()[1], "second");
        }

        function test_previousFollowsTheHistory() {
            addEntries(["a", "b", "c"]);
            const back = Utils.button(view, "Previous Track");
            const next = Utils.button(view, "Next Track");
            verify(!back.enabled);
            mouseClick(next);
            compare(player.playlist.playingIndex, 0);
            verify(!back.enabled);
            mouseClick(next);
            compare(player.playlist.playingIndex, 1);
            verify(back.enabled);
            mouseClick(back);
            compare(player.playlist.playingIndex, 0);
            // Going back used the history up.
            verify(!back.enabled);
        }

        function test_seekSliderOnlyAsksAndKeepsFollowingThePosition() {
            report(true, false);
            player.nowPlaying.duration = 10000;
            player.nowPlaying.position = 1000;
            const seek = slider();
            verify(seek.enabled);
            compare(seek.to, 10000);
            compare(seek.value, 1000);

            mouseClick(seek, seek.width / 2, seek.height / 2);
            compare(seekIntents.count, 1);
            const asked = seekIntents.signalArguments[0][0];
            verify(asked > 2000 && asked < 8000, "asked for " + asked);
            // The position is the player window's to report.
            compare(player.nowPlaying.position, 1000);

            player.nowPlaying.position = 7000;
            compare(seek.value, 7000);
        }

        function test_seekingCannotPassTheEnd() {
            report(true, false);
            player.nowPlaying.duration = 4000;
            const seek = slider();
            mousePress(seek, seek.width / 2, seek.height / 2);
            mouseMove(seek, seek.width + 200, seek.height / 2);
            mouseRelease(seek, seek.width + 200, seek.height / 2);
            verify(seekIntents.count > 0);
            compare(seekIntents.signalArguments[seekIntents.count - 1][0], 4000);
        }

        function test_seekSliderIsOffWhileNothingPlays() {
            player.nowPlaying.duration = 10000;
            const seek = slider();
            verify(!seek.enabled);
            mouseClick(seek, seek.width / 2, seek.height / 2);
            compare(seekIntents.count, 0);
            // Paused media still count as playing: seeking stays possible.
            report(true, true);
            verify(seek.enabled);
        }

        function test_optionButtons_data() {
            return [
                { tag: "shuffle", text: "Shuffle", option: "shuffle" },
                { tag: "loop all", text: "Loop All", option: "loopAll" },
                { tag: "auto play", text: "Auto Play", option: "autoPlay" },
            ];
        }

        function test_optionButtons(data) {
            const options = player.playlist.options;
            const button = Utils.button(view, data.text);
            verify(!button.checked);
            mouseClick(button);
            compare(options[data.option], true);
            verify(button.checked);
            mouseClick(button);
            compare(options[data.option], false);
            verify(!button.checked);
            // Set elsewhere (a loaded session): the button shows it.
            options[data.option] = true;
            verify(button.checked);
            mouseClick(button);
            compare(options[data.option], false);
            verify(!button.checked);
        }

        function test_muteLeavesTheVolumeAlone() {
            player.volume = 0.4;
            const mute = Utils.button(view, "Mute");
            const volume = Utils.findChild(view, c => c.text === "Volume: %1%");
            const percent = Utils.findChild(view, c => c.text === "40%");
            verify(volume && percent);
            mouseClick(mute);
            verify(player.muted);
            compare(mute.text, "Unmute");
            compare(String(mute.icon.source), FontAwesomeIcons.VolumeXmark);
            compare(volume.value, 0.4);
            compare(percent.text, "40%");
            compare(player.volume, 0.4);

            // Dragging the volume to its left end keeps the mute.
            mousePress(volume, volume.width / 2, volume.height / 2);
            mouseMove(volume, -50, volume.height / 2);
            mouseRelease(volume, -50, volume.height / 2);
            compare(player.volume, 0);
            compare(percent.text, "0%");
            verify(player.muted);

            mouseClick(mute);
            verify(!player.muted);
            compare(mute.text, "Mute");
            compare(String(mute.icon.source), FontAwesomeIcons.VolumeHigh);
        }

        function test_volumeFromElsewhereMovesTheSliderWithoutWritingBack() {
            const volume = Utils.findChild(view, c => c.text === "Volume: %1%");
            const spy = createTemporaryObject(spyComponent, root, { target: player, signalName: "volumeChanged" });
            player.volume = 0.25;
            compare(volume.value, 0.25);
            verify(Utils.findChild(view, c => c.text === "25%"));
            compare(spy.count, 1);
        }

        function test_layoutKeepsTheTimesAndCapsTheAudioControls() {
            addEntries(["a very long entry name that would never fit in the space the strip has to offer, not even close"]);
            player.nextTrack();

            view.width = 1400;
            waitForRendering(view);
            const audio = Utils.button(view, "Mute").parent;
            verify(audio.width <= 200, "audio controls " + audio.width);
            // The transport row takes the rest.
            verify(slider().width > 400, "seek slider " + slider().width);

            view.width = 450;
            waitForRendering(view);
            const line = infoLine();
            verify(line[1].truncated);
            verify(line[0].width >= 60 && line[2].width >= 60);
            verify(line[0].x + line[0].width <= line[1].x);
            verify(line[1].x + line[1].width <= line[2].x);
            verify(line[2].x + line[2].width <= line[2].parent.width);
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
