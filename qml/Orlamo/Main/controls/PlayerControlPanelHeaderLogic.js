.pragma library

// Renaming a player from its column header.
class PlayerControlPanelHeaderLogic {
    constructor(logger, state, headerBarRef, titleEditBoxRef) {
        this.log = logger;
        this.state = state;
        this.ref = headerBarRef;
        this.titleEditBox = titleEditBoxRef;

        for (const name of Object.getOwnPropertyNames(Object.getPrototypeOf(this))) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
    }

    onTitleEditStarted() {
        this.titleEditBox.clear();
        this.titleEditBox.text = this.state.displayName;
        this.titleEditBox.selectAll();
        this.ref.editingName = true;
        this.titleEditBox.forceActiveFocus();
    }

    onTitleEditAccepted() {
        const newTitle = this.titleEditBox.text.trim();
        if (newTitle.length > 0 && newTitle !== this.state.displayName) {
            this.log.debug("Setting new player title: " + newTitle);
            this.state.name = newTitle;
        }
        this.ref.editingName = false;
    }

    onTitleEditCancelled() {
        this.ref.editingName = false;
    }
}
