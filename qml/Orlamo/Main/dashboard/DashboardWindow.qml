import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: dashboardWindow

    title: qsTr("Orlamo Control Panel")
    width: 1280
    height: 720
    minimumWidth: 640
    minimumHeight: 360
    visible: true
}
