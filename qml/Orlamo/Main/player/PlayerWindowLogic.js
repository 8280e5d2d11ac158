// Behaviour of one player's overlay window: placement on its display, the window's look per mode,
// carrying out the playback intents of the player's state on the media, and writing back what
// the media and the user did.

class PlayerWindowLogic {
    constructor(logger, screenInfo, playerState, playerWindowRef, mediaPlayerRef, imagePlayerRef) {
        this.log = logger;
        this.screen = screenInfo;
        this.state = playerState;
        this.ref = playerWindowRef;
        this.mediaPlayer = mediaPlayerRef;
        // Pictures play here instead of through the media backend, which ends them at once.
        this.imagePlayer = imagePlayerRef;
        // Not a copy of the state's geometry: the view makes this object in a binding, and reading
        // the geometry here would make a new logic object at every move. Every tile sets all four.
        this.geometryToSet = Qt.rect(0, 0, 0, 0);
        // Set once the window stops its media for good: nothing may load again after that.
        this.mediaReleased = false;
        this.lastActiveMedia = null;

        for (const name of Object.getOwnPropertyNames(PlayerWindowLogic.prototype)) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
        // Made here, not in the view: the screen info reports its first display while the window
        // is still being built, before this object exists.
        screenInfo.indexChanged.connect(this.onDisplayIndexChanged);
    }

    copyRect(rectToCopy) {
        return Qt.rect(rectToCopy.x, rectToCopy.y, rectToCopy.width, rectToCopy.height);
    }

    getAssignedScreen() {
        return ScreenList.screenForIndex(this.state.window.displayIndex);
    }

    // Absolute rectangles are relative to the display the window is on; where the state already
    // names another display (a move to it is on its way), that one counts.
    getReferenceGeometry() {
        const assigned = this.getAssignedScreen();
        if (assigned && ScreenList.indexOf(assigned) !== this.screen.index) {
            return assigned.availableGeometry;
        }
        return this.screen.availableGeometry;
    }

    getAbsoluteGeometry(normalizedGeometry, area) {
        const a = area === undefined ? this.screen.availableGeometry : area;
        return Qt.rect(a.x + normalizedGeometry.x * a.width, a.y + normalizedGeometry.y * a.height,
                       normalizedGeometry.width * a.width, normalizedGeometry.height * a.height);
    }

    getRelativeGeometry(absoluteGeometry, area) {
        const a = area === undefined ? this.screen.availableGeometry : area;
        return Qt.rect((absoluteGeometry.x - a.x) / a.width, (absoluteGeometry.y - a.y) / a.height,
                       absoluteGeometry.width / a.width, absoluteGeometry.height / a.height);
    }

    getWindowAbsoluteGeometry() {
        return Qt.rect(this.ref.x, this.ref.y, this.ref.width, this.ref.height);
    }

    getWindowRelativeGeometry() {
        return this.getRelativeGeometry(this.getWindowAbsoluteGeometry());
    }

    // The session keeps only fractions from 0 to 1, so a window dragged partly off its display, or
    // grown larger than it, is brought back inside before it is written; else every later save
    // would fail.
    clampGeometry(geometry) {
        const clamp = (value, low, high) => Math.min(Math.max(value, low), high);
        const width = clamp(geometry.width, 0, 1);
        const height = clamp(geometry.height, 0, 1);
        return Qt.rect(clamp(geometry.x, 0, 1 - width), clamp(geometry.y, 0, 1 - height), width, height);
    }

    getWindowFlags() {
        let flags = Qt.Window | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint;
        if (!this.state.window.repositionMode) {
            flags |= Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus | Qt.WindowTransparentForInput;
        }
        // An X11 window manager frames every window it manages, and that frame takes the clicks that
        // should pass through, so the window stays unmanaged. In both modes: X11 reads this only when
        // a window is mapped, and Qt 6.4 loses the click-through of a window mapped again.
        if (Qt.platform.pluginName === "xcb") {
            flags |= Qt.X11BypassWindowManagerHint;
        }
        return flags;
    }

    getWindowOpacity() {
        const window = this.state.window;
        if (window.repositionMode) {
            return 1.0;
        }
        if (window.identifyWindow) {
            return 0.5;
        }
        return Math.min(window.opacity * OrlamoState.globalOpacity, ProgramSettings.general.maxOpacity);
    }

    getWindowColor() {
        return this.state.window.repositionMode ? this.ref.palette.base : "transparent";
    }

    getPlayingEntry() {
        const entry = this.state.playlist.playingEntry;
        return entry && !this.mediaReleased ? entry.url : "";
    }

    getPlayingEntryLoops() {
        const entry = this.state.playlist.playingEntry;
        return entry ? entry.loops + 1 : 1;
    }

    // The playing entry's file and whether it is a picture (with its frame timing when animated);
    // the window reads it once per change of entry or file.
    probePlayingEntry() {
        const url = this.getPlayingEntry();
        const info = url.toString() === "" ? { image: false, animated: false, frameStarts: [], duration: 0 }
                                           : ImageMediaProbe.probe(url);
        info.url = url;
        return info;
    }

    // The one of the two media that plays the playing entry; the video player while none plays.
    activeMedia() {
        const media = this.ref.playingMedia;
        return media && media.image && this.imagePlayer ? this.imagePlayer : this.mediaPlayer;
    }

    isActiveMedia(media) {
        return media === this.activeMedia();
    }

    // A change between video and picture leaves the other medium stopped: mirror that at once, so
    // the state starts the new medium once it has loaded.
    onActiveMediaChanged() {
        const media = this.activeMedia();
        if (media === this.lastActiveMedia) {
            return;
        }
        this.lastActiveMedia = media;
        this.mirrorTimes(media);
        this.onPlaybackStateChanged(media.playbackState);
    }

    // The times of the medium now in charge. One that holds nothing reads zero: the video player
    // reports its duration falling to zero when its file is let go, but keeps its last position.
    mirrorTimes(media) {
        const empty = media.mediaStatus === MediaPlayer.NoMedia;
        this.state.nowPlaying.position = empty ? 0 : media.position;
        this.state.nowPlaying.duration = empty ? 0 : media.duration;
    }

    onMediaStatusChanged(media, status) {
        if (this.isActiveMedia(media)) {
            if (status === MediaPlayer.NoMedia) {
                this.mirrorTimes(media);
            }
            this.state.onMediaStatusChanged(status);
        }
    }

    onMediaPlaybackStateChanged(media, playbackState) {
        if (this.isActiveMedia(media)) {
            this.onPlaybackStateChanged(playbackState);
        }
    }

    onMediaPositionChanged(media, position) {
        if (this.isActiveMedia(media)) {
            this.state.nowPlaying.position = position;
        }
    }

    onMediaDurationChanged(media, duration) {
        if (this.isActiveMedia(media)) {
            this.state.nowPlaying.duration = duration;
        }
    }

    onMediaErrorOccurred(media, error, errorString) {
        this.log.error("Error: " + errorString);
    }

    onSeek(newPosition) {
        this.activeMedia().setPosition(newPosition);
    }

    logGeometry(normalizedGeometry) {
        this.log.debug("Normalized Geometry: " + normalizedGeometry);
        this.log.debug("Absolute Geometry: " + this.getAbsoluteGeometry(normalizedGeometry, this.getReferenceGeometry()));
    }

    // Sets the window's rectangle from the state's fractions against the given display.
    placeOnScreen(targetScreen) {
        const window = this.state.window;
        const b = targetScreen.availableGeometry;
        this.ref.x = b.x + window.x * b.width;
        this.ref.y = b.y + window.y * b.height;
        this.ref.height = window.height * b.height;
        this.ref.width = window.width * b.width;
    }

    moveToAssignedScreen() {
        const assigned = this.getAssignedScreen();
        const index = ScreenList.indexOf(assigned);
        this.log.debug("Moving window to assigned display " + index);
        this.placeOnScreen(assigned);
        this.state.window.displayIndex = index;
    }

    onPlayerWindowLoadingComplete() {
        const window = this.state.window;
        window.windowHandle = this.ref;
        this.log.debug("Normalized Geometry: " + window.geometry);
        this.log.debug("Absolute Geometry: " + this.getAbsoluteGeometry(window.geometry));
        this.log.debug("Display Index: " + window.displayIndex);
        this.moveToAssignedScreen();
        this.lastActiveMedia = this.activeMedia();
        if (this.state.playlist.options.autoPlay) {
            this.log.debug("Automatically playing because autoPlay is true");
            this.state.nextTrack();
        }
    }

    // Stops the media and lets go of its file before the window closes: destroying a video output
    // whose player still holds a medium corrupts the heap.
    releaseMedia() {
        if (this.mediaReleased) {
            return;
        }
        this.mediaReleased = true;
        this.mediaPlayer.stop();
        this.mediaPlayer.source = "";
        if (this.imagePlayer) {
            this.imagePlayer.stop();
            this.imagePlayer.media = null;
        }
    }

    onPlayerWindowDestruction() {
        this.log.debug("Destroying window for player id " + this.state.id);
        this.releaseMedia();
    }

    onPlaybackStateChanged(newPlaybackState) {
        const nowPlaying = this.state.nowPlaying;
        switch (newPlaybackState) {
        case MediaPlayer.PlayingState:
            this.log.debug("State: Playing");
            nowPlaying.playing = true;
            nowPlaying.paused = false;
            break;
        case MediaPlayer.PausedState:
            this.log.debug("State: Paused");
            nowPlaying.playing = true;
            nowPlaying.paused = true;
            break;
        case MediaPlayer.StoppedState:
            this.log.debug("State: Stopped");
            nowPlaying.playing = false;
            nowPlaying.paused = false;
            break;
        }
    }

    onPlayingChanging(newPlaying) {
        if (newPlaying) {
            this.onStartPlaying();
        } else {
            this.activeMedia().stop();
        }
    }

    onPausedChanging(newPaused) {
        const media = this.activeMedia();
        if (newPaused) {
            if (media.playbackState === MediaPlayer.PlayingState) {
                media.pause();
            }
        } else if (media.playbackState === MediaPlayer.PausedState) {
            media.play();
        }
    }

    onStartPlaying() {
        const media = this.activeMedia();
        if (media.playbackState === MediaPlayer.PlayingState) {
            return;
        }
        if (media.playbackState === MediaPlayer.PausedState) {
            media.play();
            return;
        }
        const playlist = this.state.playlist;
        if (playlist.count <= 0) {
            return;
        }
        if (playlist.playingIndex < 0) {
            this.log.debug("Playlist index is unset, calling nextTrack()");
            this.state.nextTrack();
            return;
        }
        this.log.debug("Starting playback at playlist index " + playlist.playingIndex);
        media.play();
    }

    onDisplayIndexChanged(index) {
        this.state.window.displayIndex = index;
        this.log.debug("Display index is now " + index);
    }

    // The state names another display than the one the window is on (the arranger dropped it
    // there): go there, at the state's geometry.
    onStateDisplayIndexChanged() {
        const assigned = this.getAssignedScreen();
        if (assigned && ScreenList.indexOf(assigned) !== this.screen.index) {
            this.moveToAssignedScreen();
        }
    }

    onStateXChanged(newX) {
        const a = this.getReferenceGeometry();
        this.ref.x = a.x + newX * a.width;
    }

    onStateYChanged(newY) {
        const a = this.getReferenceGeometry();
        this.ref.y = a.y + newY * a.height;
    }

    onStateHeightChanged(newHeight) {
        this.ref.height = newHeight * this.getReferenceGeometry().height;
    }

    onStateWidthChanged(newWidth) {
        this.ref.width = newWidth * this.getReferenceGeometry().width;
    }

    onExitRepositionMode() {
        const geometry = this.clampGeometry(this.getWindowRelativeGeometry());
        this.state.window.geometry = geometry;
        this.logGeometry(geometry);
    }

    tileWindowUpperLeft() {
        this.geometryToSet.x = 0;
        this.geometryToSet.y = 0;
    }

    tileWindowUpperRight() {
        this.geometryToSet.x = 1 - this.geometryToSet.width;
        this.geometryToSet.y = 0;
    }

    tileWindowLowerLeft() {
        this.geometryToSet.x = 0;
        this.geometryToSet.y = 1 - this.geometryToSet.height;
    }

    tileWindowLowerRight() {
        this.geometryToSet.x = 1 - this.geometryToSet.width;
        this.geometryToSet.y = 1 - this.geometryToSet.height;
    }

    tileWindowUpperCenterThird() {
        this.geometryToSet.x = 1 / 3;
        this.geometryToSet.y = 0;
    }

    tileWindowMiddleLeftThird() {
        this.geometryToSet.x = 0;
        this.geometryToSet.y = 1 / 3;
    }

    tileWindowMiddleCenterThird() {
        this.geometryToSet.x = 1 / 3;
        this.geometryToSet.y = 1 / 3;
    }

    tileWindowMiddleRightThird() {
        this.geometryToSet.x = 1 - this.geometryToSet.width;
        this.geometryToSet.y = 1 / 3;
    }

    tileWindowLowerCenterThird() {
        this.geometryToSet.x = 1 / 3;
        this.geometryToSet.y = 1 - this.geometryToSet.height;
    }

    centerWindow() {
        this.geometryToSet.x = (1 - this.geometryToSet.width) / 2;
        this.geometryToSet.y = (1 - this.geometryToSet.height) / 2;
    }

    onArrangeWindow(mode) {
        const m = OrlamoEnum;
        const halfWide = [m.TileUpperHalf, m.TileLowerHalf];
        const halfHigh = [m.TileLeftHalf, m.TileRightHalf];
        const quarters = [m.TileUpperLeft, m.TileUpperRight, m.TileLowerLeft, m.TileLowerRight, m.Center];
        const thirds = [m.TileUpperLeftThird, m.TileUpperCenterThird, m.TileUpperRightThird,
                        m.TileMiddleLeftThird, m.TileMiddleCenterThird, m.TileMiddleRightThird,
                        m.TileLowerLeftThird, m.TileLowerCenterThird, m.TileLowerRightThird];
        if (halfWide.includes(mode)) {
            this.geometryToSet.width = 1;
            this.geometryToSet.height = 1 / 2;
        } else if (halfHigh.includes(mode)) {
            this.geometryToSet.width = 1 / 2;
            this.geometryToSet.height = 1;
        } else if (quarters.includes(mode)) {
            this.geometryToSet.width = 1 / 2;
            this.geometryToSet.height = 1 / 2;
        } else if (thirds.includes(mode)) {
            this.geometryToSet.width = 1 / 3;
            this.geometryToSet.height = 1 / 3;
        } else {
            return;
        }

        switch (mode) {
        case m.TileUpperHalf:
        case m.TileLeftHalf:
        case m.TileUpperLeft:
        case m.TileUpperLeftThird:
            this.tileWindowUpperLeft();
            break;
        case m.TileRightHalf:
        case m.TileUpperRight:
        case m.TileUpperRightThird:
            this.tileWindowUpperRight();
            break;
        case m.TileLowerHalf:
        case m.TileLowerLeft:
        case m.TileLowerLeftThird:
            this.tileWindowLowerLeft();
            break;
        case m.TileLowerRight:
        case m.TileLowerRightThird:
            this.tileWindowLowerRight();
            break;
        case m.TileUpperCenterThird:
            this.tileWindowUpperCenterThird();
            break;
        case m.TileMiddleLeftThird:
            this.tileWindowMiddleLeftThird();
            break;
        case m.TileMiddleCenterThird:
            this.tileWindowMiddleCenterThird();
            break;
        case m.TileMiddleRightThird:
            this.tileWindowMiddleRightThird();
            break;
        case m.TileLowerCenterThird:
            this.tileWindowLowerCenterThird();
            break;
        case m.Center:
            this.centerWindow();
            break;
        }

        // A maximised window is restored first: restoring it afterwards would put back its old
        // rectangle over the tile.
        if (this.ref.visibility === Window.Maximized || this.ref.visibility === Window.FullScreen) {
            this.ref.showNormal();
        }
        this.state.window.geometry = this.copyRect(this.geometryToSet);
        this.logGeometry(this.geometryToSet);
        this.ref.showNormal();
    }
}
