.pragma library

// What a playlist row does with clicks and with the end of its own drag.
class PlaylistEntryDelegateLogic {
    constructor(delegate) {
        this.ref = delegate;

        const prototype = Object.getPrototypeOf(this);
        for (const name of Object.getOwnPropertyNames(prototype)) {
            if (name !== "constructor" && typeof prototype[name] === "function") {
                this[name] = prototype[name].bind(this);
            }
        }
    }

    onClicked() {
        this.ref.playlist.selectedIndex = this.ref.row;
    }

    onDoubleClicked() {
        const playlist = this.ref.playlist;
        playlist.playingIndex = this.ref.row;
        playlist.history.addEntry(playlist.playingEntry);
    }

    // The row follows insertions, so after a move within the same playlist it still names the
    // dragged entry; the entry is checked all the same, so a drag never removes another one.
    onDragFinished(dropAction) {
        if (dropAction !== Qt.MoveAction) {
            return;
        }
        const playlist = this.ref.playlist;
        const row = this.ref.row;
        const entry = playlist.data(playlist.index(row, 0));
        if (entry !== this.ref.display) {
            return;
        }
        playlist.removeEntry(row);
    }

    // What a drag of the row carries: the media file for other programs, the entry record for
    // playlists.
    dragData() {
        const entry = this.ref.display;
        if (!entry) {
            return {};
        }
        return {
            // Other programs read a URI list only as text lines.
            "text/uri-list": String(entry.url) + "\r\n",
            "application/orlamo-playlist-entry": entry.json
        };
    }

    // Track numbers are padded at the front to the width of the longest one, in a block of
    // preformatted text so that the blanks stay.
    trackNumberText(trackNumber, width) {
        return "<pre>" + String(trackNumber).padStart(width, " ") + "</pre>";
    }
}
