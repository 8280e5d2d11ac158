.pragma library

// Looks of the window controls that depend on the window state.
class WindowControlsLogic {
    // The view lends its palette, so the colours follow the view's palette and its changes.
    constructor(windowState, view) {
        this.windowState = windowState;
        this.view = view;

        for (const name of Object.getOwnPropertyNames(Object.getPrototypeOf(this))) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
    }

    // The fit-mode button of the window's current mode is drawn in the highlight colour.
    getButtonColorForAspectRatioModeButton(aspectRatioMode) {
        const palette = this.view.palette;
        if (this.windowState.aspectRatioMode !== aspectRatioMode) {
            return palette.buttonText;
        }
        // Qt 6.4 has no colour-scheme hint: a light window colour means a light scheme.
        const lightScheme = palette.window.hslLightness >= 0.5;
        return lightScheme ? palette.highlight : Qt.lighter(palette.highlight, 1.75);
    }
}
