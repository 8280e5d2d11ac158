import QtQuick
import Orlamo.Style

// A 0-to-1 slider whose tool tip shows the value as a whole percentage.
Slider {
    id: control

    // "%1" stands for the value in percent.
    property string text: qsTr("%1%")

    to: 1.0
    stepSize: 0.01
    hoverEnabled: true

    ToolTip {
        id: sliderToolTip
        delay: 500
        visible: control.hovered
        text: control.text.arg((control.value * 100).toFixed(0))
    }
}
