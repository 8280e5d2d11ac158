// Behaviour of the adjustment overlay: resizing from the window's edges, moving by the header
// (by the system where it can, else by following the cursor) and maximising by a double click.

class AdjustmentOverlayLogic {
    constructor(logger, playerState, screenInfo, adjustmentOverlayRef, resizeEdgeDetectAreaRef, headerMouseAreaRef,
                windowRef) {
        this.log = logger;
        this.state = playerState;
        this.screen = screenInfo;
        this.ref = adjustmentOverlayRef;
        this.resizeArea = resizeEdgeDetectAreaRef;
        this.headerArea = headerMouseAreaRef;
        this.window = windowRef;
        this.lastClickPos = { x: 0, y: 0 };
        this.usingSystemMove = false;

        for (const name of Object.getOwnPropertyNames(AdjustmentOverlayLogic.prototype)) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
    }

    edgesAt(x, y) {
        const offset = this.resizeArea.edgeOffset;
        let edges = 0;
        if (x < offset) {
            edges |= Qt.LeftEdge;
        }
        if (x > this.ref.width - offset) {
            edges |= Qt.RightEdge;
        }
        if (y < offset) {
            edges |= Qt.TopEdge;
        }
        if (y > this.ref.height - offset) {
            edges |= Qt.BottomEdge;
        }
        return edges;
    }

    // A window that the window manager does not manage cannot be moved or resized by it: asking
    // would seem to succeed and do nothing.
    systemCanMoveWindow() {
        return (this.window.flags & Qt.X11BypassWindowManagerHint) === 0;
    }

    checkAndSetEdges(mouseEvent) {
        this.resizeArea.edges = this.edgesAt(mouseEvent.x, mouseEvent.y);
        mouseEvent.accepted = false;
    }

    onResizeEdgeDetectPressed(event) {
        this.resizeArea.edges = this.edgesAt(event.x, event.y);
        if (this.resizeArea.edges !== 0 && this.resizeArea.containsMouse) {
            if (this.systemCanMoveWindow() && this.window.startSystemResize(this.resizeArea.edges)) {
                event.accepted = true;
                return;
            }
            this.log.debug("startSystemResize is not supported on this platform");
        }
        event.accepted = false;
    }

    getResizeEdgeDetectCursorShape() {
        if (!this.resizeArea.containsMouse) {
            return Qt.ArrowCursor;
        }
        const edges = this.resizeArea.edges;
        if (edges === (Qt.TopEdge | Qt.LeftEdge) || edges === (Qt.BottomEdge | Qt.RightEdge)) {
            return Qt.SizeFDiagCursor;
        }
        if (edges === (Qt.TopEdge | Qt.RightEdge) || edges === (Qt.BottomEdge | Qt.LeftEdge)) {
            return Qt.SizeBDiagCursor;
        }
        if (edges === Qt.TopEdge || edges === Qt.BottomEdge) {
            return Qt.SizeVerCursor;
        }
        if (edges === Qt.RightEdge || edges === Qt.LeftEdge) {
            return Qt.SizeHorCursor;
        }
        if (this.headerArea.containsMouse) {
            return this.headerArea.pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor;
        }
        return Qt.ArrowCursor;
    }

    onToolbarPressed(mouseEvent) {
        if (this.systemCanMoveWindow() && this.window.startSystemMove()) {
            this.usingSystemMove = true;
        } else {
            this.lastClickPos = { x: mouseEvent.x, y: mouseEvent.y };
        }
        mouseEvent.accepted = true;
    }

    onToolbarPositionChanged(mouseEvent) {
        if (this.usingSystemMove) {
            return;
        }
        const c = CursorPositionProvider.cursorPos();
        const a = this.screen.availableGeometry;
        const window = this.state.window;
        const width = Math.min(Math.max(window.width, 0), 1);
        const height = Math.min(Math.max(window.height, 0), 1);
        const x = ((c.x - this.lastClickPos.x) - a.x) / a.width;
        const y = ((c.y - this.lastClickPos.y) - a.y) / a.height;
        // Kept inside the display: the session stores only fractions from 0 to 1.
        window.geometry = Qt.rect(Math.min(Math.max(x, 0), 1 - width), Math.min(Math.max(y, 0), 1 - height),
                                  width, height);
        mouseEvent.accepted = true;
    }

    onToolbarDoubleClicked() {
        if (this.window.visibility === Window.Maximized) {
            this.window.showNormal();
        } else if (this.window.visibility === Window.Windowed) {
            this.window.showMaximized();
        }
    }
}
