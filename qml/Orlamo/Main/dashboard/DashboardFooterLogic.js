// Enable rules and the look of the opacity read-out of the dashboard footer. The methods are
// called from bindings, which re-run them whenever a property that they read changes.
class DashboardFooterLogic {
    constructor(logger, footer) {
        this.log = logger;
        this.footer = footer;
        for (const name of Object.getOwnPropertyNames(DashboardFooterLogic.prototype)) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
    }

    // The player windows cannot go above the cap, so a global opacity above it is only a wish.
    isOpacityLimited() {
        return OrlamoState.globalOpacity > ProgramSettings.general.maxOpacity;
    }

    getOpacityPercentColor() {
        const text = this.footer.palette.text;
        return this.isOpacityLimited() ? Qt.darker(text, 1.25) : text;
    }

    // Players that play and are not paused.
    activeCount() {
        const players = OrlamoState.players;
        const active = players.playingCount - players.pausedCount;
        if (active < 0) {
            this.log.error("Total playing count (" + players.playingCount + ") is less than total paused count ("
                           + players.pausedCount + "), this shouldn't be possible.");
        }
        return active;
    }

    isPlayAllEnabled() {
        const active = this.activeCount();
        const count = OrlamoState.players.count;
        return count > 0 && active < count;
    }

    isPauseAllEnabled() {
        const active = this.activeCount();
        return OrlamoState.players.count > 0 && active > 0;
    }

    isStopAllEnabled() {
        return OrlamoState.players.playingCount > 0;
    }
}
