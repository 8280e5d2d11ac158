// Places dropped window miniatures: on a snap tile, or freely where the drag picture was let go.

const PlayerIdMimeType = "application/orlamo-player-id";

// The session admits each of x, y, width and height only from 0 to 1.
function clampToUnit(value) {
    return Math.max(0, Math.min(value, 1));
}

class ArrangerWindowLogic {
    constructor(logger) {
        this.log = logger;

        const prototype = Object.getPrototypeOf(this);
        for (const name of Object.getOwnPropertyNames(prototype)) {
            const descriptor = Object.getOwnPropertyDescriptor(prototype, name);
            if (name !== "constructor" && typeof descriptor.value === "function") {
                this[name] = this[name].bind(this);
            }
        }
    }

    onWindowLoadingComplete() {
    }

    // The player a drag carries, or null for data of another program or an unknown id.
    playerOfDrop(dropEvent) {
        const playerIdJson = dropEvent.getDataAsString(PlayerIdMimeType);
        if (!playerIdJson) {
            return null;
        }
        return OrlamoState.players.getPlayerByIdJson(playerIdJson);
    }

    onWindowDropped(dropEvent, display, index, displayFrameWidth, displayFrameHeight, normalizedGeometry) {
        const player = this.playerOfDrop(dropEvent);
        if (!player) {
            dropEvent.accepted = false;
            return;
        }
        const window = player.window;

        if (normalizedGeometry) {
            window.geometry = normalizedGeometry;
            window.displayIndex = index;
            this.log.debug("Dropped player " + dropEvent.source + " " + player.id + " onto display " + index
                           + " in snap region " + normalizedGeometry);
            dropEvent.acceptProposedAction();
            return;
        }

        const hotSpot = dropEvent.source ? dropEvent.source.Drag.hotSpot : Qt.point(0, 0);
        const x = dropEvent.x / displayFrameWidth - hotSpot.x / displayFrameWidth;
        const y = dropEvent.y / displayFrameHeight - hotSpot.y / displayFrameHeight;
        // Picked up far from its corner and let go near the box's left or top edge, the window
        // would get a place that the session refuses to save.
        window.geometry = Qt.rect(clampToUnit(x), clampToUnit(y), clampToUnit(window.width),
                                  clampToUnit(window.height));
        window.displayIndex = index;
        this.log.debug("Dropped player " + dropEvent.source + " " + player.id + " onto display " + index
                       + " at (" + dropEvent.x + ", " + dropEvent.y + ")");
        dropEvent.acceptProposedAction();
    }
}
