.pragma library
.import QtMultimedia as Multimedia
.import Orlamo.Main as Main

// The drag-and-drop format of one playlist entry record.
const EntryFormat = "application/orlamo-playlist-entry";

// Cached metadata answers arrive inside the request. Their handling goes on in a loop rather than
// by recursion, and after this much time in one go the scan continues from the event loop, so a
// long run of cached rows neither exhausts the script stack nor holds up the window's frames.
const SynchronousBudgetMs = 8;

// Answers that run on the scanner's jobs at the same time; the scanner works through several
// files at once, and one file at a time would leave most of it idle.
const DefaultQueriesInFlight = 8;

const MetaKey = Multimedia.MediaMetaData;

function unusedMetadataKeys() {
    return [MetaKey.AudioBitRate, MetaKey.AudioCodec, MetaKey.Comment, MetaKey.Date, MetaKey.FileFormat,
            MetaKey.HasHdrContent, MetaKey.Orientation, MetaKey.Resolution, MetaKey.VideoBitRate,
            MetaKey.VideoCodec, MetaKey.VideoFrameRate].filter(key => key !== undefined);
}

// The file dialog gives a typed name back as a bare path, which would be no file URL.
function toFileUrl(url) {
    const text = String(url);
    if (text.startsWith("/") && !text.startsWith("//")) {
        return "file://" + text.split("/").map(encodeURIComponent).join("/");
    }
    return url;
}

class PlaylistLogic {
    // The scanner is the application's MediaMetaScanner unless a test hands in its own.
    constructor(logger, playlistTable, playerState, scanner, queriesInFlight) {
        this.log = logger;
        this.tableRef = playlistTable;
        this.state = playerState;
        this.scanner = scanner;
        this.maxQueriesInFlight = queriesInFlight > 0 ? queriesInFlight : DefaultQueriesInFlight;
        // The queries whose answers this view waits for, by id; answers with other ids belong to
        // other views or to nobody.
        this.activeQueries = new Map();
        // URL text -> the entries waiting for the answer to the active query for that URL, so a
        // shared URL is asked for once and its answer sets every row the scan has passed.
        this.urlsInFlight = new Map();
        // URLs whose load failed in the current pass; asked again only after the next change.
        this.failedUrls = new Set();
        this.metaQueryIndex = 0;
        this.connectedPlaylist = null;
        this.scanning = false;
        this.disposed = false;
        this.unusedKeys = unusedMetadataKeys();

        const prototype = Object.getPrototypeOf(this);
        for (const name of Object.getOwnPropertyNames(prototype)) {
            if (name !== "constructor" && typeof prototype[name] === "function") {
                this[name] = prototype[name].bind(this);
            }
        }
    }

    getRowBackgroundColor(rowIndex, isSelected) {
        const palette = this.tableRef.palette;
        if (isSelected) {
            return palette.highlight;
        }
        return rowIndex % 2 === 0 ? Qt.lighter(palette.base, 1.125) : Qt.darker(palette.base, 1.125);
    }

    onPlaylistComponentLoaded() {
        if (this.disposed || this.connectedPlaylist !== null) {
            return;
        }
        const playlist = this.state.playlist;
        this.connectedPlaylist = playlist;
        // Every change of the entry list changes the count. The list's own change signal carries
        // the whole list, which a script handler would copy once per file of a large drop.
        playlist.countChanged.connect(this.startBackgroundMetadataLoad);
        this.scanner.fileMetadataLoaded.connect(this.onFileMetadataLoaded);
        this.scanner.fileMetadataLoadFailed.connect(this.onFileMetadataLoadFailed);
        if (playlist.count > 0) {
            this.startBackgroundMetadataLoad();
        }
    }

    // A model reset destroys every view while the playlist and the scanner live on: without this
    // the dead view would go on scanning and touching its destroyed list.
    onPlaylistComponentDestroyed() {
        if (this.disposed) {
            return;
        }
        this.disposed = true;
        const disconnect = (signal, handler) => {
            try {
                signal.disconnect(handler);
            } catch (error) {
                // The playlist may already be gone, taking the connection with it.
            }
        };
        if (this.connectedPlaylist !== null) {
            disconnect(this.connectedPlaylist.countChanged, this.startBackgroundMetadataLoad);
            this.connectedPlaylist = null;
        }
        disconnect(this.scanner.fileMetadataLoaded, this.onFileMetadataLoaded);
        disconnect(this.scanner.fileMetadataLoadFailed, this.onFileMetadataLoadFailed);
        this.activeQueries.clear();
        this.urlsInFlight.clear();
    }

    playlist() {
        return this.connectedPlaylist !== null ? this.connectedPlaylist : this.state.playlist;
    }

    onPlaylistKeyEvent(event) {
        const playlist = this.playlist();
        const nowPlaying = this.state.nowPlaying;
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (playlist.selectedIndex >= 0) {
                playlist.playingIndex = playlist.selectedIndex;
                playlist.history.addEntry(playlist.playingEntry);
            }
            break;
        case Qt.Key_Up:
            if (playlist.count > 0) {
                playlist.selectedIndex = Math.max(0, playlist.selectedIndex - 1);
            }
            break;
        case Qt.Key_Down:
            if (playlist.count > 0) {
                playlist.selectedIndex = Math.min(playlist.count - 1, playlist.selectedIndex + 1);
            }
            break;
        case Qt.Key_Space:
            if (nowPlaying.playing) {
                nowPlaying.trySetPaused(!nowPlaying.paused);
            } else {
                nowPlaying.trySetPlaying(true);
                nowPlaying.trySetPaused(false);
            }
            break;
        case Qt.Key_Delete:
            this.onRemoveSelectedFilesFromPlaylistButtonClicked();
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    // Every change of the entry list starts the scan again at the first row. A burst of changes
    // (one per file of a drop) gives one restart, from the event loop.
    startBackgroundMetadataLoad() {
        if (this.disposed) {
            return;
        }
        this.metaQueryIndex = 0;
        this.failedUrls.clear();
        Qt.callLater(this.loadNextEntry);
    }


    // Reading the entry's metadata would convert its whole map to a script object for every row
    // the scan passes, garbage that the collector, which stops the window, has to clear; the
    // clock time is one cached text, "-" while the length is unknown.
    hasDuration(entry) {
        return entry.time !== "-";
    }

    // The next row that needs asking, null at the end of the list, or undefined once the time
    // is up. Rows that hold a duration already would only be answered from the scanner's cache
    // with the same values, and a URL asked for or failed in this pass is not asked again.
    // The entries list reaches the script as a view of the native list whose entries are
    // converted as they are read; cheaper than a model index per row.
    nextEntryToQuery(entries, deadline) {
        while (this.metaQueryIndex < entries.length) {
            if (Date.now() > deadline) {
                return undefined;
            }
            const entry = entries[this.metaQueryIndex];
            this.metaQueryIndex += 1;
            if (entry === null || this.hasDuration(entry)) {
                continue;
            }
            const url = String(entry.url);
            const waiting = this.urlsInFlight.get(url);
            if (waiting !== undefined) {
                if (waiting.indexOf(entry) < 0) {
                    waiting.push(entry);
                }
                continue;
            }
            if (this.failedUrls.has(url)) {
                continue;
            }
            return entry;
        }
        return null;
    }

    // Asks for the next rows until the queries in flight are as many as allowed. An answer that
    // comes from the cache inside the request is handled at once and only frees its place, which
    // this loop then fills.
    loadNextEntry() {
        if (this.disposed || this.scanning) {
            return;
        }
        this.scanning = true;
        const deadline = Date.now() + SynchronousBudgetMs;
        try {
            const entries = this.playlist().entries;
            while (this.activeQueries.size < this.maxQueriesInFlight) {
                const entry = this.nextEntryToQuery(entries, deadline);
                if (entry === undefined) {
                    Qt.callLater(this.loadNextEntry);
                    return;
                }
                if (entry === null) {
                    return;
                }
                this.log.debug("Querying metadata for file:", entry.url);
                const query = this.scanner.getNewFileMetadataQuery(entry.url);
                this.activeQueries.set(String(query.id), query);
                this.urlsInFlight.set(String(query.url), [entry]);
                this.scanner.loadFileMetadata(query);
            }
        } finally {
            this.scanning = false;
        }
    }

    // The rows and entries an answer is for, or null when it is not this view's.
    getEntriesForQuery(query) {
        if (this.disposed) {
            return null;
        }
        const id = String(query.id);
        if (!this.activeQueries.has(id)) {
            return null;
        }
        this.activeQueries.delete(id);
        const url = String(query.url);
        const waiting = this.urlsInFlight.get(url) || [];
        this.urlsInFlight.delete(url);
        // Entries removed since they were asked for are left out; track numbers are the 1-based
        // rows, kept by the playlist.
        const entries = this.playlist().entries;
        const matched = [];
        for (const entry of waiting) {
            const row = entry.trackNumber - 1;
            if (row >= 0 && entries[row] === entry) {
                matched.push({ row: row, entry: entry });
            }
        }
        if (matched.length === 0) {
            this.loadNextEntry();
            return null;
        }
        return matched;
    }

    onFileMetadataLoaded(query, metadata) {
        const matched = this.getEntriesForQuery(query);
        if (matched === null) {
            return;
        }
        let duration;
        let title;
        for (const key of metadata.keys()) {
            const value = metadata.value(key);
            if (key === MetaKey.Duration) {
                duration = value;
            } else if (key === MetaKey.Title) {
                title = value;
            } else if (this.unusedKeys.indexOf(key) >= 0) {
                // Separate arguments: the line is only put together when its category is on.
                this.log.debug("Unused Metadata:", metadata.metaDataKeyToString(key), "=", value);
            } else {
                this.log.warn("Ignoring unhandled file metadata in file", query.url, "- [" + key + "]",
                              metadata.metaDataKeyToString(key), value);
            }
        }
        const playlist = this.playlist();
        for (const match of matched) {
            if (duration !== undefined) {
                match.entry.setMetadataValue(Main.PlaylistMetadata.TrackLength, duration);
            }
            if (title !== undefined) {
                match.entry.setMetadataValue(Main.PlaylistMetadata.TrackTitle, title);
            }
            const modelIndex = playlist.index(match.row, 0);
            playlist.dataChanged(modelIndex, modelIndex);
        }
        Qt.callLater(this.layoutTable);
        this.log.debug("Loaded metadata for file:", query.url);
        this.loadNextEntry();
    }

    onFileMetadataLoadFailed(query, errorCode, errorString) {
        if (this.getEntriesForQuery(query) === null) {
            return;
        }
        this.failedUrls.add(String(query.url));
        this.log.error("Failed to load metadata for file: " + query.url + " - " + errorString);
        this.loadNextEntry();
    }

    // One layout for all answers handled in one pass of the event loop.
    layoutTable() {
        if (!this.disposed) {
            this.tableRef.forceLayout();
        }
    }

    onAddFilesToPlayDialogAccepted(selectedFiles) {
        const playlist = this.playlist();
        for (const url of selectedFiles) {
            playlist.addFile(toFileUrl(url));
        }
    }

    onFilesDropped(dropEvent, droppedOnRow) {
        const playlist = this.playlist();
        playlist.dropTargetRow = -1;
        const formats = dropEvent.formats;
        if (formats && Array.prototype.indexOf.call(formats, EntryFormat) >= 0) {
            this.onPlaylistEntriesDropped(dropEvent, droppedOnRow);
            return;
        }
        if (!dropEvent.hasUrls) {
            dropEvent.accepted = false;
            return;
        }
        const urls = dropEvent.urls;
        this.log.debug("Dropped URLs:\n" + Array.prototype.join.call(urls, "\n"));
        playlist.addFiles(droppedOnRow, urls);
        // Tells the source that nothing happened to its files, so it never deletes them as after
        // a move.
        dropEvent.action = Qt.IgnoreAction;
        dropEvent.accept();
    }

    // One drop carries one entry. A record that the playlist cannot read (another program's, a
    // broken one) is refused, so that the source keeps its entry even when it proposed a move.
    onPlaylistEntriesDropped(dropEvent, droppedOnRow) {
        const playlist = this.playlist();
        const text = dropEvent.getDataAsString(EntryFormat);
        const before = playlist.count;
        if (typeof text === "string" && text.length > 0) {
            playlist.addFromEntryJson(droppedOnRow, text);
        }
        if (playlist.count === before) {
            this.log.debug("Refused a dropped playlist entry that could not be read");
            dropEvent.accepted = false;
            return;
        }
        dropEvent.acceptProposedAction();
    }

    onRemoveSelectedFilesFromPlaylistButtonClicked() {
        const playlist = this.playlist();
        if (playlist.selectedIndex < 0) {
            return;
        }
        playlist.removeEntry(playlist.selectedIndex);
    }
}
