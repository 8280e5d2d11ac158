import QtQuick
import QtTest
import QtMultimedia
import Orlamo.Main

// The intent road with real media made for the run: the controls' intents reach the media, the
// media's states come back into the player's state, and the playlist moves on at each end.
TestCase {
    id: testCase
    name: "PlayerWindowMedia"
    when: windowShown

    // Bounded only so that a real hang is caught.
    readonly property int patience: 60000

    PlayerFixture {
        id: fixture
    }

    function cleanup() {
        fixture.tearDown();
        wait(0);
    }

    function openPlayer(urls, setUp) {
        const made = fixture.addPlayerWithWindow(player => {
            fixture.addEntries(player, urls);
            if (setUp) {
                setUp(player);
            }
        });
        made.window.stillImageDuration = 400;
        return made;
    }

    // Records each medium the window starts, in order, until the player stops for good.
    function recordPlayedEntries(made) {
        const played = [];
        const recorder = connectionsComponent.createObject(testCase, { target: made.player.nowPlaying });
        recorder.started.connect(() => {
            const entry = made.player.playlist.playingEntry;
            played.push(entry ? entry.displayName : "(none)");
        });
        return played;
    }

    function test_everyAdmittedKindPlaysToItsEnd_data() {
        return [
            { tag: "mp4", file: "mp4", image: false },
            { tag: "mov", file: "mov", image: false },
            { tag: "webm", file: "webm", image: false },
            { tag: "mkv", file: "mkv", image: false },
            { tag: "png", file: "png", image: true },
            { tag: "jpeg", file: "jpeg", image: true },
            { tag: "still webp", file: "webp", image: true },
            { tag: "animated gif", file: "gif", image: true },
            { tag: "animated webp", file: "animatedWebp", image: true },
            { tag: "single-frame gif", file: "singleFrameGif", image: true },
        ];
    }

    function test_everyAdmittedKindPlaysToItsEnd(data) {
        const made = openPlayer([fixtures[data.file]]);
        compare(made.player.playlist.count, 1, "the playlist admits the file");
        const nowPlaying = made.player.nowPlaying;
        const ends = signalSpy.createObject(testCase, { target: made.player.playlist, signalName: "playingEntryChanged" });
        nowPlaying.trySetPlaying(true);
        tryCompare(nowPlaying, "playing", true, patience);
        compare(made.window.playingMedia.image, data.image);
        compare(made.window.logic.activeMedia().playbackState, MediaPlayer.PlayingState);
        tryVerify(() => nowPlaying.duration > 0, patience, "a duration is known");
        // Without loop-all the end of the one medium leaves nothing playing.
        tryCompare(made.player.playlist, "playingIndex", -1, patience);
        tryCompare(nowPlaying, "playing", false, patience);
        verify(ends.count >= 2);
        // Nothing is left to play: the times read zero, not the place where the medium ended.
        tryCompare(nowPlaying, "duration", 0, patience);
        tryCompare(nowPlaying, "position", 0, patience);
        compare(nowPlaying.timeElapsed, "00:00:00");
        compare(nowPlaying.timeRemaining, "00:00:00");
        ends.destroy();
    }

    // The playlist moves on from a clip to a picture and back, by the player's options.
    function test_movesOnAtTheEndOfEachMedium_data() {
        return [
            { tag: "in order, once", files: ["mp4", "png", "gif"], loopAll: false, loops: [0, 0, 0],
              played: ["clip", "still", "moving"] },
            { tag: "entry loops", files: ["png", "mp4"], loopAll: false, loops: [1, 0], played: ["still", "clip"],
              passes: { still: 2 } },
            { tag: "loop-all wraps to the start", files: ["png", "webp"], loopAll: true, loops: [0, 0],
              played: ["still", "still", "still"], stopAfter: 3 },
        ];
    }

    function test_movesOnAtTheEndOfEachMedium(data) {
        const made = openPlayer(data.files.map(name => fixtures[name]), player => {
            player.playlist.options.loopAll = data.loopAll;
            for (let i = 0; i < data.loops.length; ++i) {
                player.playlist.entries[i].loops = data.loops[i];
            }
        });
        const order = [];
        const spy = signalSpy.createObject(testCase, { target: made.player.playlist, signalName: "playingEntryChanged" });
        const noteEntry = () => {
            const entry = made.player.playlist.playingEntry;
            if (entry) {
                order.push(entry.url.toString().split("/").pop().split(".")[0]);
            }
        };
        made.player.playlist.playingEntryChanged.connect(noteEntry);
        const stopAfter = data.stopAfter || data.played.length;
        made.player.nowPlaying.trySetPlaying(true);
        tryVerify(() => order.length >= stopAfter && (data.loopAll || made.player.playlist.playingIndex === -1), patience,
                  "played " + order);
        made.player.playlist.playingEntryChanged.disconnect(noteEntry);
        compare(order.slice(0, stopAfter), data.played.slice(0, stopAfter));
        spy.destroy();
    }

    function test_loopsOfAnEntryRepeatThePicture() {
        const made = openPlayer([fixtures.png], player => {
            player.playlist.entries[0].loops = 2;
        });
        const imagePlayer = made.window.logic.imagePlayer;
        compare(imagePlayer.loops, 1);
        made.player.nowPlaying.trySetPlaying(true);
        tryCompare(made.player.nowPlaying, "playing", true, patience);
        compare(imagePlayer.loops, 3);
        const passes = signalSpy.createObject(testCase, { target: imagePlayer, signalName: "positionChanged" });
        let restarts = 0;
        let last = 0;
        const countRestarts = () => {
            if (imagePlayer.position < last && imagePlayer.playbackState === MediaPlayer.PlayingState) {
                ++restarts;
            }
            last = imagePlayer.position;
        };
        imagePlayer.positionChanged.connect(countRestarts);
        tryCompare(made.player.playlist, "playingIndex", -1, patience);
        imagePlayer.positionChanged.disconnect(countRestarts);
        // Three passes: two restarts, then the end of the medium.
        compare(restarts, 2);
        passes.destroy();
    }

    // Each intent of the controls, against each state of the media.
    function test_intentsOnARealClip() {
        const made = openPlayer([fixtures.mp4]);
        const nowPlaying = made.player.nowPlaying;
        const media = made.window.logic.mediaPlayer;

        // Pause and resume intents do nothing while stopped.
        nowPlaying.trySetPaused(true);
        compare(media.playbackState, MediaPlayer.StoppedState);
        compare(made.player.playlist.playingIndex, -1);

        // Playing without a playing entry asks the state for the next track, which then starts.
        nowPlaying.trySetPlaying(true);
        compare(made.player.playlist.playingIndex, 0);
        tryCompare(nowPlaying, "playing", true, patience);
        compare(nowPlaying.paused, false);
        compare(media.source, fixtures.mp4);

        nowPlaying.trySetPaused(true);
        tryCompare(nowPlaying, "paused", true, patience);
        compare(nowPlaying.playing, true);
        compare(media.playbackState, MediaPlayer.PausedState);

        // Playing while paused resumes.
        nowPlaying.trySetPlaying(true);
        compare(media.playbackState, MediaPlayer.PausedState, "playing is already true: no intent");
        nowPlaying.trySetPaused(false);
        tryCompare(nowPlaying, "paused", false, patience);
        compare(media.playbackState, MediaPlayer.PlayingState);

        tryVerify(() => nowPlaying.duration > 1500, patience);
        nowPlaying.seek(1000);
        tryVerify(() => nowPlaying.position >= 1000, patience, "position follows the seek");

        // Stop intent stops; the entry stays chosen.
        nowPlaying.trySetPlaying(false);
        tryCompare(nowPlaying, "playing", false, patience);
        compare(media.playbackState, MediaPlayer.StoppedState);
        compare(made.player.playlist.playingIndex, 0);

        // Playing again with a playing entry plays it.
        nowPlaying.trySetPlaying(true);
        tryCompare(nowPlaying, "playing", true, patience);
        compare(made.player.playlist.playingIndex, 0);
    }

    function test_intentsOnAPicture() {
        const made = openPlayer([fixtures.png]);
        made.window.stillImageDuration = 60000;
        const nowPlaying = made.player.nowPlaying;
        const picture = made.window.logic.imagePlayer;
        nowPlaying.trySetPlaying(true);
        tryCompare(nowPlaying, "playing", true, patience);
        compare(nowPlaying.duration, 60000);
        nowPlaying.trySetPaused(true);
        tryCompare(nowPlaying, "paused", true, patience);
        const pausedAt = picture.position;
        wait(150);
        compare(picture.position, pausedAt, "a paused picture keeps its place");
        nowPlaying.seek(30000);
        tryCompare(nowPlaying, "position", 30000, patience);
        nowPlaying.trySetPaused(false);
        tryCompare(nowPlaying, "paused", false, patience);
        tryVerify(() => nowPlaying.position > 30000, patience);
        nowPlaying.trySetPlaying(false);
        tryCompare(nowPlaying, "playing", false, patience);
        compare(picture.playbackState, MediaPlayer.StoppedState);
    }

    function test_emptyPlaylistIgnoresThePlayingIntent() {
        const made = openPlayer([]);
        made.player.nowPlaying.trySetPlaying(true);
        compare(made.player.playlist.playingIndex, -1);
        compare(made.window.logic.mediaPlayer.playbackState, MediaPlayer.StoppedState);
        compare(made.window.logic.mediaPlayer.source, "");
        compare(made.window.logic.mediaPlayer.loops, 1);
    }

    function test_autoPlayStartsOnceAtCreation_data() {
        return [{ tag: "auto-play", autoPlay: true }, { tag: "idle", autoPlay: false }];
    }

    function test_autoPlayStartsOnceAtCreation(data) {
        const player = fixture.addPlayer();
        fixture.addEntries(player, [fixtures.png, fixtures.mp4]);
        player.playlist.options.autoPlay = data.autoPlay;
        const moves = signalSpy.createObject(testCase, { target: player.playlist, signalName: "playingIndexChanged" });
        const window = fixture.openWindow(player);
        compare(player.playlist.playingIndex, data.autoPlay ? 0 : -1);
        compare(moves.count, data.autoPlay ? 1 : 0);
        if (data.autoPlay) {
            tryCompare(player.nowPlaying, "playing", true, patience);
        }
        moves.destroy();
    }

    function test_volumeAndMuteOfPlayerAndGlobal_data() {
        return [
            { tag: "both full", volume: 1.0, global: 1.0, muted: false, globalMuted: false, expected: 1.0 },
            { tag: "product", volume: 0.5, global: 0.4, muted: false, globalMuted: false, expected: 0.2 },
            { tag: "player muted", volume: 0.5, global: 1.0, muted: true, globalMuted: false, expected: 0.5 },
            { tag: "globally muted", volume: 0.5, global: 1.0, muted: false, globalMuted: true, expected: 0.5 },
        ];
    }

    function test_volumeAndMuteOfPlayerAndGlobal(data) {
        const made = openPlayer([fixtures.mp4]);
        made.player.volume = data.volume;
        made.player.muted = data.muted;
        OrlamoState.globalVolume = data.global;
        OrlamoState.globallyMuted = data.globalMuted;
        const audio = made.window.logic.mediaPlayer.audioOutput;
        fuzzyCompare(audio.volume, data.expected, 1e-6);
        compare(audio.muted, data.muted || data.globalMuted);
    }

    // A picture that cannot be read leaves its player stopped on that entry, with the error logged.
    function test_unreadablePicture() {
        const made = openPlayer([fixtures.brokenPng]);
        compare(made.player.playlist.count, 1);
        made.player.nowPlaying.trySetPlaying(true);
        tryCompare(made.window.logic.imagePlayer, "mediaStatus", MediaPlayer.InvalidMedia, patience);
        compare(made.player.nowPlaying.playing, false);
        compare(made.player.playlist.playingIndex, 0);
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    Component {
        id: connectionsComponent
        Connections {
            signal started
            function onPlayingChanged() {
                if (target.playing) {
                    started();
                }
            }
        }
    }
}
