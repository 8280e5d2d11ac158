import QtQuick
import Orlamo.Style

Label {
    required property real value

    text: qsTr("%1%").arg((value * 100).toFixed(0))
}
