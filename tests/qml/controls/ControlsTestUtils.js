.pragma library

// Finds the first visual descendant (depth first) that the predicate accepts.
function findChild(item, predicate) {
    if (!item) {
        return null;
    }
    const children = item.children || [];
    for (let i = 0; i < children.length; ++i) {
        const child = children[i];
        if (predicate(child)) {
            return child;
        }
        const found = findChild(child, predicate);
        if (found) {
            return found;
        }
    }
    return null;
}

// A button is found by its text, which is also its tool tip.
function button(item, text) {
    return findChild(item, c => c.text === text && c.clicked !== undefined && c.checkable !== undefined);
}

function entryJson(name) {
    return JSON.stringify({
        displayName: name,
        loops: 0,
        metadata: {},
        trackNumber: 1,
        url: "file:///nonexistent/" + name + ".mp4"
    });
}
