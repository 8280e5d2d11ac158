// Key capture of the hotkey picker.
class HotkeyPickerPopupLogic {
    constructor(picker) {
        this.picker = picker;
        for (const name of Object.getOwnPropertyNames(HotkeyPickerPopupLogic.prototype)) {
            if (name !== "constructor") {
                this[name] = this[name].bind(this);
            }
        }
    }

    // The press of a modifier key does not always carry that modifier itself (the X server's
    // presses do, synthesized ones need not): add it, so that Ctrl alone shows as "Ctrl+...".
    static ownModifier(key) {
        switch (key) {
        case Qt.Key_Shift:
            return Qt.ShiftModifier;
        case Qt.Key_Control:
            return Qt.ControlModifier;
        case Qt.Key_Alt:
            return Qt.AltModifier;
        case Qt.Key_Meta:
            return Qt.MetaModifier;
        default:
            return Qt.NoModifier;
        }
    }

    // Every pressed key becomes the chosen one; OK is possible only for a full combination.
    onKeyPressed(key, modifiers) {
        this.picker.chosenKey = key;
        this.picker.chosenModifiers = modifiers | HotkeyPickerPopupLogic.ownModifier(key);
        this.picker.standardButton(Dialog.Ok).enabled = this.picker.keyIsValid;
    }

    // Every opening starts from nothing chosen.
    onOpened() {
        this.picker.chosenKey = 0;
        this.picker.chosenModifiers = 0;
        this.picker.standardButton(Dialog.Ok).enabled = false;
    }
}
