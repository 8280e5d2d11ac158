import QtQuick
import QtQuick.Templates as T

T.ToolTip {
    id: control

    // Qt 6.4 has no colour-scheme hint: a dark window colour means a dark scheme.
    readonly property bool lightScheme: palette.window.hslLightness >= 0.5
    readonly property color foreground: lightScheme ? palette.toolTipText : palette.text

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 3

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 6
    padding: 6

    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        color: control.foreground
    }

    background: Rectangle {
        color: control.palette.toolTipBase
        border.color: control.foreground

        Rectangle {
            z: -1
            x: 1
            y: 1
            width: parent.width
            height: parent.height
            color: control.palette.shadow
            opacity: 1.0
        }
    }
}
