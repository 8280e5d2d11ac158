import QtQuick
import Orlamo.Style

// Stand-in until the arranger lands: a dialog that the dashboard footer can open.
Dialog {
    modal: true
}
