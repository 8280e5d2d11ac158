.pragma library

// A playlist entry record as rows carry it in a drag.
function entryRecord(url, displayName, loops, metadata) {
    return JSON.stringify({
        displayName: displayName,
        loops: loops === undefined ? 0 : loops,
        metadata: metadata === undefined ? {} : metadata,
        trackNumber: 1,
        url: url
    }, null, 2);
}

function fileUrl(name) {
    return "file:///nonexistent/orlamo-test/" + name;
}

// Metadata as the scanner hands it over: keys, values and key names.
function metaData(values) {
    const keys = Object.keys(values).map(Number);
    let keysRead = 0;
    return {
        keys() {
            keysRead += 1;
            return keys;
        },
        value(key) {
            return values[key];
        },
        metaDataKeyToString(key) {
            return "Key" + key;
        },
        get keysRead() {
            return keysRead;
        }
    };
}

// A drop event as DropArea hands it to its handler: formats, data, URLs and the answer to the
// source.
function drop(formats, data, urls, proposedAction) {
    const event = {
        formats: formats,
        hasUrls: urls !== undefined && urls.length > 0,
        urls: urls === undefined ? [] : urls,
        proposedAction: proposedAction === undefined ? Qt.MoveAction : proposedAction,
        action: proposedAction === undefined ? Qt.MoveAction : proposedAction,
        // Starts accepted, as a forgotten refusal would leave it.
        accepted: true,
        getDataAsString(format) {
            return data[format];
        },
        accept(action) {
            if (action !== undefined) {
                this.action = action;
            }
            this.accepted = true;
        },
        acceptProposedAction() {
            this.action = this.proposedAction;
            this.accepted = true;
        }
    };
    return event;
}

// The display names of a playlist's entries in row order.
function names(playlist) {
    const result = [];
    for (let row = 0; row < playlist.count; ++row) {
        result.push(playlist.data(playlist.index(row, 0)).displayName);
    }
    return result;
}
