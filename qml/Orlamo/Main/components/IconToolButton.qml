import QtQuick
import QtQuick.Templates as T
import Orlamo.Style

// An icon-only tool button: its text is not drawn but shown in the tool tip.
ToolButton {
    id: control

    property string toolTipText: text

    display: T.AbstractButton.IconOnly
    // A width of 0 lets the icon keep its own aspect ratio at 16 px height.
    icon.height: 16
    icon.width: 0
    icon.color: checked ? Qt.lighter(palette.highlight, 1.75) : palette.buttonText
    hoverEnabled: true

    ToolTip {
        delay: 500
        visible: control.hovered
        text: control.toolTipText
    }
}
