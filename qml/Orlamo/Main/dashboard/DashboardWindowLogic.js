// The dashboard window's behaviour: its title, its geometry and hotkey from and to the settings,
// keeping a new player column in view, and one overlay window per player.
// Imported without ".pragma library", so it sees the singletons of the window's module.

class DashboardWindowLogic {
    constructor(logger, dashboardWindowRef) {
        this.log = logger;
        this.ref = dashboardWindowRef;
        this.playerWindowComponent = Qt.createComponent("../player/PlayerWindow.qml");
        if (this.playerWindowComponent.status !== Component.Ready) {
            this.log.error("Failed to create PlayerWindow component:\n" + this.playerWindowComponent.errorString());
        }
        HotkeyManager.connectToState(OrlamoState);

        for (const name of Object.getOwnPropertyNames(DashboardWindowLogic.prototype)) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
    }

    // Names the open bundle rather than the session document extracted from it.
    getDashboardWindowTitle() {
        let title = qsTr("Orlamo Control Panel");
        const sessionFile = OrlamoState.sessionFile.toString();
        if (sessionFile.length > 0) {
            const bundle = BundleManager.bundle;
            const url = bundle ? bundle.bundleFile.toString() : sessionFile;
            title += " - " + this.fileNameOf(url);
        }
        return title;
    }

    // The last segment of the URL's path, with its percent escapes resolved.
    fileNameOf(url) {
        let path = url;
        try {
            path = new URL(url).pathname;
        } catch (e) {
            // Not absolute: the text is the path.
        }
        const name = path.substring(path.lastIndexOf("/") + 1);
        try {
            return decodeURIComponent(name);
        } catch (e) {
            return name;
        }
    }

    onSettingsLoaded() {
        const section = ProgramSettings.dashboardWindow;
        if (section.x === -1 && section.y === -1 && section.height === -1 && section.width === -1) {
            this.calculateDefaultGeometry();
        }
        this.ref.x = section.x;
        this.ref.y = section.y;
        // A stored size below the minimum is raised in the settings too, and so saved that way.
        section.width = Math.max(section.width, this.ref.minimumWidth);
        section.height = Math.max(section.height, this.ref.minimumHeight);
        this.ref.width = section.width;
        this.ref.height = section.height;
        if (section.maximized) {
            this.ref.showMaximized();
        } else {
            this.ref.showNormal();
        }
        HotkeyManager.emergencyStopSequence = ProgramSettings.hotkeys.emergencyStop;
    }

    // Fits a first window to the screen; used only when the stored geometry is all -1.
    calculateDefaultGeometry() {
        const section = ProgramSettings.dashboardWindow;
        const screen = this.ref.screen;
        const desktop = screen.availableVirtualGeometry;
        let width = 1600;
        let height = 900;
        let maximized = false;
        if (desktop.width < 1700 || desktop.height < 1000) {
            width = desktop.width - 160;
            height = desktop.height - 90;
            maximized = true;
        }
        section.width = width;
        section.height = height;
        section.maximized = maximized;
        section.x = screen.geometry.width / 2 - width / 2;
        section.y = screen.geometry.height / 2 - height / 2;
    }

    onDashboardWindowLoadingComplete() {
        this.onSettingsLoaded();
    }

    saveSettings() {
        const section = ProgramSettings.dashboardWindow;
        section.x = this.ref.x;
        section.y = this.ref.y;
        section.width = this.ref.width;
        section.height = this.ref.height;
        section.maximized = this.ref.visibility === Window.Maximized;
        ProgramSettings.hotkeys.emergencyStop = HotkeyManager.emergencyStopSequence;
        ProgramSettings.writeSettings();
    }

    onDashboardWindowClosing() {
        this.saveSettings();
        OrlamoState.players.clearAll();
    }

    // A new player's column widens the row only at the next layout pass, so the row is scrolled
    // to its end now and once more when its width has followed.
    onPlayerAdded(scrollView) {
        this.pendingScrollToEnd = scrollView;
        this.scrollToEnd(scrollView);
    }

    onRowWidthChanged() {
        if (this.pendingScrollToEnd) {
            this.scrollToEnd(this.pendingScrollToEnd);
            this.pendingScrollToEnd = null;
        }
    }

    onSessionLoaded(scrollView) {
        this.pendingScrollToEnd = null;
        scrollView.ScrollBar.horizontal.position = 0.0;
    }

    // The right end of the row is at 1 minus the visible share; 1.0 itself would scroll past it.
    scrollToEnd(scrollView) {
        const contentWidth = scrollView.contentWidth;
        const visibleShare = contentWidth > 0 ? Math.min(1.0, scrollView.availableWidth / contentWidth) : 1.0;
        scrollView.ScrollBar.horizontal.position = 1.0 - visibleShare;
    }

    createPlayerWindow(forPlayer) {
        if (!forPlayer) {
            this.log.warn("createPlayerWindow called with null argument...");
            return;
        }
        // A rebuilt column reports again for a player whose window already exists.
        if (forPlayer.window.windowHandle) {
            this.log.debug("createPlayerWindow called on player that already has a window handle");
            return;
        }
        const playerWindow = this.playerWindowComponent.createObject(forPlayer, { playerState: forPlayer });
        forPlayer.window.windowHandle = playerWindow;
        this.log.debug("Created window handle for player ID " + forPlayer.id);
    }
}
