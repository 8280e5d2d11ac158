import QtQuick
import Orlamo.Style

// Stand-in until the real footer lands.
Pane {
    required property ArrangerWindow arrangerWindow
    padding: 3
}
