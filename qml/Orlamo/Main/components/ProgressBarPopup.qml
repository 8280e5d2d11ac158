import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orlamo.Style

import "../util/NumberFormatter.mjs" as NumberFormatter

// A modal progress popup for a long job: title, bar, percentage, bytes done and in all, time
// elapsed, and a Cancel that asks once. It never closes itself: its user binds `visible`.
Popup {
    id: root

    required property real progress
    required property string message
    property string progressMessage: qsTr("%1 of %2 (%3 Elapsed)")
    property var currentBytes: -1
    property var totalBytes: -1
    property var elapsed: 0
    // True from the first Cancel until the popup is hidden, so the job is asked only once.
    property bool cancelling: false
    property bool contentWanted: false

    readonly property string percent: (progress * 100).toFixed(0)
    readonly property string currentText: NumberFormatter.bytesToFriendlyString(currentBytes)
    readonly property string totalText: NumberFormatter.bytesToFriendlyString(totalBytes)
    readonly property string elapsedText: NumberFormatter.millisecondsToFriendlyString(elapsed)

    signal cancelled()

    function requestCancel() {
        if (cancelling) {
            return;
        }
        cancelling = true;
        cancelled();
    }

    anchors.centerIn: parent
    implicitWidth: 600
    padding: 5
    modal: true
    closePolicy: Popup.NoAutoClose

    onAboutToShow: contentWanted = true
    onVisibleChanged: {
        if (!visible) {
            cancelling = false;
        }
    }

    Overlay.modal: Rectangle {
        color: root.palette.mid
        opacity: 0.75
    }

    // The content is built when first shown, so that a popup that never shows costs the start nothing.
    Loader {
        anchors.fill: parent
        active: root.contentWanted

        sourceComponent: Frame {
            padding: 20

            ColumnLayout {
                anchors.fill: parent
                spacing: 20

                Label {
                    id: titleMessage
                    objectName: "titleMessage"
                    Layout.fillWidth: true
                    text: root.message
                    font.pointSize: 18
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                RowLayout {
                    Layout.fillWidth: true

                    ProgressBar {
                        id: progressBar
                        objectName: "progressBar"
                        Layout.fillWidth: true
                        to: 1.0
                        value: root.progress
                        enabled: !root.cancelling

                        Behavior on value {
                            enabled: root.progress > 0
                            NumberAnimation {
                                duration: 200
                            }
                        }
                    }

                    Label {
                        id: percentLabel
                        objectName: "percentLabel"
                        text: qsTr("%1%").arg(root.percent)
                        font.pointSize: 14
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }

                RowLayout {
                    Layout.fillWidth: true

                    Label {
                        id: progressMessage
                        objectName: "progressMessage"
                        Layout.fillWidth: true
                        text: root.progressMessage.arg(root.currentText).arg(root.totalText).arg(root.elapsedText)
                        font.pointSize: 16
                        font.italic: true
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }

                    Button {
                        id: cancelButton
                        objectName: "cancelButton"
                        text: qsTr("Cancel")
                        enabled: !root.cancelling
                        onClicked: root.requestCancel()
                    }
                }
            }
        }
    }
}
