// The placement and the resize arithmetic of one resize handle. Works in display fractions: the
// handle's activeGeometry is what the miniature shows, the window state is written on release.

// Mirrors the Edge enum of WindowResizeHandle.qml.
const Edge = Object.freeze({
    Left: 0,
    Top: 1,
    Right: 2,
    Bottom: 3,
    TopLeft: 4,
    TopRight: 5,
    BottomLeft: 6,
    BottomRight: 7
});

// The session admits each of x, y, width and height only from 0 to 1.
function clampToUnit(value) {
    return Math.max(0, Math.min(value, 1));
}

class WindowResizeHandleLogic {
    constructor(logger, handle, window) {
        this.log = logger;
        this.handle = handle;
        this.window = window;
        this.minimumWidth = 0.1;
        this.initialGeometry = this.readWindowGeometry();

        const prototype = Object.getPrototypeOf(this);
        for (const name of Object.getOwnPropertyNames(prototype)) {
            const descriptor = Object.getOwnPropertyDescriptor(prototype, name);
            if (name !== "constructor" && typeof descriptor.value === "function") {
                this[name] = this[name].bind(this);
            }
        }
    }

    // Read anew at every use: the rectangle the miniature shows after the previous event.
    get activeGeometry() {
        return this.handle.activeGeometry;
    }

    readWindowGeometry() {
        if (!this.window) {
            return Qt.rect(0, 0, 0, 0);
        }
        return Qt.rect(this.window.x, this.window.y, this.window.width, this.window.height);
    }

    movesLeftEdge() {
        const edge = this.handle.edge;
        return edge === Edge.Left || edge === Edge.TopLeft || edge === Edge.BottomLeft;
    }

    movesRightEdge() {
        const edge = this.handle.edge;
        return edge === Edge.Right || edge === Edge.TopRight || edge === Edge.BottomRight;
    }

    movesTopEdge() {
        const edge = this.handle.edge;
        return edge === Edge.Top || edge === Edge.TopLeft || edge === Edge.TopRight;
    }

    movesBottomEdge() {
        const edge = this.handle.edge;
        return edge === Edge.Bottom || edge === Edge.BottomLeft || edge === Edge.BottomRight;
    }

    isSide() {
        return this.handle.edge <= Edge.Bottom;
    }

    getImplicitWidth() {
        const edge = this.handle.edge;
        return edge === Edge.Top || edge === Edge.Bottom ? 0 : this.handle.edgeSize;
    }

    getImplicitHeight() {
        const edge = this.handle.edge;
        return edge === Edge.Left || edge === Edge.Right ? 0 : this.handle.edgeSize;
    }

    getCursor() {
        switch (this.handle.edge) {
        case Edge.Left:
        case Edge.Right:
            return Qt.SizeHorCursor;
        case Edge.Top:
        case Edge.Bottom:
            return Qt.SizeVerCursor;
        case Edge.TopLeft:
        case Edge.BottomRight:
            return Qt.SizeFDiagCursor;
        default:
            return Qt.SizeBDiagCursor;
        }
    }

    getHorizontalCenter() {
        const set = this.handle.parent;
        if (this.movesLeftEdge()) {
            return set.left;
        }
        if (this.movesRightEdge()) {
            return set.right;
        }
        return undefined;
    }

    getVerticalCenter() {
        const set = this.handle.parent;
        if (this.movesTopEdge()) {
            return set.top;
        }
        if (this.movesBottomEdge()) {
            return set.bottom;
        }
        return undefined;
    }

    // Side handles span their edge; corner handles are placed by their centre alone.
    getTop() {
        const edge = this.handle.edge;
        return edge === Edge.Left || edge === Edge.Right ? this.handle.parent.top : undefined;
    }

    getBottom() {
        const edge = this.handle.edge;
        return edge === Edge.Left || edge === Edge.Right ? this.handle.parent.bottom : undefined;
    }

    getLeft() {
        const edge = this.handle.edge;
        return edge === Edge.Top || edge === Edge.Bottom ? this.handle.parent.left : undefined;
    }

    getRight() {
        const edge = this.handle.edge;
        return edge === Edge.Top || edge === Edge.Bottom ? this.handle.parent.right : undefined;
    }

    onDragStart() {
        this.initialGeometry = this.readWindowGeometry();
    }

    onDragFinish() {
        const g = this.activeGeometry;
        // A rectangle the session refuses would make every later save fail.
        const width = clampToUnit(g.width);
        const height = clampToUnit(g.height);
        this.window.geometry = Qt.rect(clampToUnit(g.x), clampToUnit(g.y), width, height);
    }

    onPositionChanged(event) {
        const active = this.activeGeometry;
        const g = Qt.rect(active.x, active.y, active.width, active.height);
        if (!this.handle.dragging) {
            return g;
        }
        const dx = (event.x - this.handle.width / 2) / this.handle.displayFrameWidth;
        const dy = (event.y - this.handle.height / 2) / this.handle.displayFrameHeight;
        const edge = this.handle.edge;

        if (event.modifiers & Qt.ShiftModifier) {
            const ratio = this.initialGeometry.width / this.initialGeometry.height;
            let width;
            let height;
            if (edge === Edge.Top || edge === Edge.Bottom) {
                height = this.calculateHeight(dy, g);
                width = ratio * height;
            } else {
                width = this.calculateWidth(dx, g);
                height = width / ratio;
            }
            // The derived side obeys the same limits as a driven one: at least the minimum and
            // never more than the whole display, which the session would refuse.
            const derived = edge === Edge.Top || edge === Edge.Bottom ? width : height;
            if (derived >= this.minimumWidth && derived <= 1) {
                g.width = width;
                g.height = height;
            }
        } else {
            g.width = this.calculateWidth(dx, g);
            g.height = this.calculateHeight(dy, g);
        }
        g.x = this.calculateX(g);
        g.y = this.calculateY(g);
        return g;
    }

    calculateWidth(normalizedMouseDeltaX, newGeometry) {
        let d = normalizedMouseDeltaX;
        if (this.movesLeftEdge()) {
            if (newGeometry.x + d < 0) {
                d = -newGeometry.x;
            }
            return this.bounded(newGeometry.width - d, this.minimumWidth, 1);
        }
        if (this.movesRightEdge()) {
            return this.bounded(newGeometry.width + d, this.minimumWidth, 1 - newGeometry.x);
        }
        return newGeometry.width;
    }

    calculateHeight(normalizedMouseDeltaY, newGeometry) {
        let d = normalizedMouseDeltaY;
        if (this.movesTopEdge()) {
            if (newGeometry.y + d < 0) {
                d = -newGeometry.y;
            }
            return this.bounded(newGeometry.height - d, this.minimumWidth, 1);
        }
        if (this.movesBottomEdge()) {
            return this.bounded(newGeometry.height + d, this.minimumWidth, 1 - newGeometry.y);
        }
        return newGeometry.height;
    }

    calculateX(newGeometry) {
        if (!this.movesLeftEdge() || newGeometry.width === this.minimumWidth) {
            return newGeometry.x;
        }
        const shift = this.activeGeometry.width - newGeometry.width;
        return this.bounded(newGeometry.x + shift, 0, 1 - newGeometry.width);
    }

    calculateY(newGeometry) {
        if (!this.movesTopEdge() || newGeometry.height === this.minimumWidth) {
            return newGeometry.y;
        }
        const shift = this.activeGeometry.height - newGeometry.height;
        return this.bounded(newGeometry.y + shift, 0, 1 - newGeometry.height);
    }

    // When max lies below min, min wins.
    bounded(value, min, max) {
        return Math.max(min, Math.min(value, max));
    }
}
