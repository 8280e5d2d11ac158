// Logic of the settings dialog. The pages write the live settings themselves; the dialog's OK
// and Cancel decide whether the changes are kept.
class SettingsWindowLogic {
    constructor(logger) {
        this.log = logger;
        for (const name of Object.getOwnPropertyNames(SettingsWindowLogic.prototype)) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
    }

    onSettingsWindowLoadingComplete() {
    }

    // The dashboard answers by copying its geometry and the hotkey in and writing the store.
    onAccepted() {
        ProgramSettings.syncSettings();
    }

    // Reading the store back undoes every change made while the dialog was open.
    onRejected() {
        ProgramSettings.readSettings();
    }
}
