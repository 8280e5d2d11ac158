.pragma library

// Where a drag over one half of a playlist row would insert, shown by the markers of the rows.
class PlaylistEntryDropTargetLogic {
    constructor(dropTarget) {
        this.ref = dropTarget;

        const prototype = Object.getPrototypeOf(this);
        for (const name of Object.getOwnPropertyNames(prototype)) {
            if (name !== "constructor" && typeof prototype[name] === "function") {
                this[name] = prototype[name].bind(this);
            }
        }
    }

    onEntered(dragEvent) {
        this.ref.playlistState.dropTargetRow = this.ref.effectiveRow;
        dragEvent.action = Qt.IgnoreAction;
    }

    onExited() {
        this.ref.playlistState.dropTargetRow = -1;
    }

    onDropped(dropEvent) {
        this.ref.logic.onFilesDropped(dropEvent, this.ref.effectiveRow);
    }
}
