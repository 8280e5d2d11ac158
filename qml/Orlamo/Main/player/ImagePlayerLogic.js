// Plays a picture the way the media player plays a video, so the player's state cannot tell the
// two apart: the same playback states, media statuses, position, duration, loop count and end of
// media. A still picture shows for a fixed time per pass; an animated one for one run of its
// frames per pass.

class ImagePlayerLogic {
    constructor(imagePlayerRef, stillImageRef, animatedImageRef, clockRef) {
        this.ref = imagePlayerRef;
        this.still = stillImageRef;
        this.animation = animatedImageRef;
        this.clock = clockRef;
        this.passesDone = 0;
        this.passStartedAt = 0;
        this.passStartPosition = 0;
        this.playWhenLoaded = false;
        this.lastFrame = 0;
        this.seeking = false;
        // Set while this object itself starts or stops the animation, whose signals then say
        // nothing new.
        this.drivingAnimation = false;

        for (const name of Object.getOwnPropertyNames(ImagePlayerLogic.prototype)) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
    }

    isAnimated() {
        const media = this.ref.media;
        return !!(media && media.animated);
    }

    setAnimationPlaying(playing) {
        this.drivingAnimation = true;
        this.animation.playing = playing;
        this.drivingAnimation = false;
    }

    setPlaybackState(playbackState) {
        if (this.ref.playbackState !== playbackState) {
            this.ref.playbackState = playbackState;
        }
    }

    setMediaStatus(status) {
        if (this.ref.mediaStatus !== status) {
            this.ref.mediaStatus = status;
        }
    }

    setPosition(position) {
        if (this.ref.position !== position) {
            this.ref.position = position;
        }
    }

    onMediaChanged() {
        this.clock.stop();
        this.setAnimationPlaying(false);
        this.passesDone = 0;
        this.playWhenLoaded = false;
        this.setPlaybackState(MediaPlayer.StoppedState);
        this.setPosition(0);
        this.ref.duration = 0;
        this.still.source = "";
        this.animation.source = "";
        // Read from the medium itself: the source binding may not have followed it yet.
        const url = this.ref.media ? this.ref.media.url : "";
        if (url.toString() === "") {
            this.setMediaStatus(MediaPlayer.NoMedia);
            return;
        }
        this.setMediaStatus(MediaPlayer.LoadingMedia);
        if (this.isAnimated()) {
            this.animation.source = url;
        } else {
            this.still.source = url;
        }
    }

    onImageStatusChanged(status) {
        if (this.ref.mediaStatus !== MediaPlayer.LoadingMedia) {
            return;
        }
        if (status === Image.Ready) {
            this.ref.duration = this.isAnimated() ? this.ref.media.duration : this.ref.stillDuration;
            this.setMediaStatus(MediaPlayer.LoadedMedia);
            if (this.playWhenLoaded) {
                this.playWhenLoaded = false;
                this.play();
            }
        } else if (status === Image.Error) {
            this.setMediaStatus(MediaPlayer.InvalidMedia);
            this.ref.error = MediaPlayer.FormatError;
            this.ref.errorString = qsTr("Cannot show the picture %1").arg(this.ref.media ? this.ref.media.url.toString() : "");
            this.ref.errorOccurred(this.ref.error, this.ref.errorString);
        }
    }

    play() {
        const status = this.ref.mediaStatus;
        if (status === MediaPlayer.NoMedia || status === MediaPlayer.InvalidMedia) {
            return;
        }
        if (status === MediaPlayer.LoadingMedia) {
            this.playWhenLoaded = true;
            return;
        }
        if (this.ref.playbackState === MediaPlayer.PlayingState) {
            return;
        }
        if (this.ref.playbackState === MediaPlayer.StoppedState) {
            this.passesDone = 0;
            this.seekTo(0);
        }
        this.passStartedAt = Date.now();
        this.passStartPosition = this.ref.position;
        if (this.isAnimated()) {
            this.animation.paused = false;
            this.setAnimationPlaying(true);
        } else {
            this.clock.start();
        }
        this.setPlaybackState(MediaPlayer.PlayingState);
        this.setMediaStatus(MediaPlayer.BufferedMedia);
    }

    pause() {
        if (this.ref.playbackState !== MediaPlayer.PlayingState) {
            return;
        }
        this.clock.stop();
        this.onClockTick();
        this.animation.paused = true;
        this.setPlaybackState(MediaPlayer.PausedState);
    }

    stop() {
        this.playWhenLoaded = false;
        if (this.ref.playbackState === MediaPlayer.StoppedState) {
            return;
        }
        this.clock.stop();
        this.setAnimationPlaying(false);
        this.setPosition(0);
        this.setPlaybackState(MediaPlayer.StoppedState);
        if (this.ref.mediaStatus === MediaPlayer.BufferedMedia) {
            this.setMediaStatus(MediaPlayer.LoadedMedia);
        }
    }

    seekTo(position) {
        const target = Math.max(0, Math.min(position, this.ref.duration));
        if (this.isAnimated()) {
            const starts = this.ref.media.frameStarts;
            let frame = 0;
            while (frame + 1 < starts.length && starts[frame + 1] <= target) {
                ++frame;
            }
            this.seeking = true;
            this.animation.currentFrame = frame;
            this.lastFrame = frame;
            this.seeking = false;
            this.setPosition(starts.length > 0 ? starts[frame] : 0);
        } else {
            this.passStartedAt = Date.now();
            this.passStartPosition = target;
            this.setPosition(target);
        }
    }

    onClockTick() {
        if (this.isAnimated() || this.ref.playbackState !== MediaPlayer.PlayingState) {
            return;
        }
        const position = this.passStartPosition + (Date.now() - this.passStartedAt);
        if (position >= this.ref.duration) {
            this.onPassEnded();
        } else {
            this.setPosition(position);
        }
    }

    onFrameChanged() {
        if (this.seeking || !this.isAnimated() || this.ref.playbackState !== MediaPlayer.PlayingState) {
            return;
        }
        const frame = this.animation.currentFrame;
        const starts = this.ref.media.frameStarts;
        const wrapped = frame < this.lastFrame;
        this.lastFrame = frame;
        if (wrapped) {
            // Not from inside the animation's own signal: the end of the medium may take the
            // animation's source away.
            Qt.callLater(this.onPassEnded);
            return;
        }
        this.setPosition(frame < starts.length ? starts[frame] : this.ref.position);
    }

    // A file with a loop count of its own stops the animation by itself after its last loop.
    onAnimationPlayingChanged() {
        if (!this.drivingAnimation && this.isAnimated() && !this.animation.playing
                && this.ref.playbackState === MediaPlayer.PlayingState) {
            Qt.callLater(this.onFileLoopsEnded);
        }
    }

    onFileLoopsEnded() {
        if (this.ref.playbackState !== MediaPlayer.PlayingState) {
            return;
        }
        this.onPassEnded();
        if (this.ref.playbackState === MediaPlayer.PlayingState) {
            this.setAnimationPlaying(true);
        }
    }

    onPassEnded() {
        if (this.ref.playbackState !== MediaPlayer.PlayingState) {
            return;
        }
        ++this.passesDone;
        const loops = this.ref.loops;
        if (loops < 0 || this.passesDone < loops) {
            this.passStartedAt = Date.now();
            this.passStartPosition = 0;
            this.setPosition(0);
            return;
        }
        this.clock.stop();
        this.setAnimationPlaying(false);
        this.setPosition(this.ref.duration);
        this.setPlaybackState(MediaPlayer.StoppedState);
        this.setMediaStatus(MediaPlayer.EndOfMedia);
    }
}
