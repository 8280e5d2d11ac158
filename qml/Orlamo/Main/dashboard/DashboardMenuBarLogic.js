// The File menu's save rule, shared by every variant of the menu bar.
// Imported without ".pragma library", so it sees the singletons of the menu bar's module.

class DashboardMenuBarLogic {
    constructor(state, sessionDialogs) {
        this.state = state;
        this.dialogs = sessionDialogs;

        for (const name of Object.getOwnPropertyNames(DashboardMenuBarLogic.prototype)) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
    }

    // A session that has no file yet is saved through the Save As dialog.
    onSaveSessionTriggered() {
        if (this.state.sessionFile.toString().length === 0) {
            this.dialogs.save.open();
        } else {
            this.state.saveSession();
        }
    }
}
