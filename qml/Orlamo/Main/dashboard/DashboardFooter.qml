import QtQuick
import QtQuick.Layouts
import Orlamo.Icons
import Orlamo.Style

import "DashboardFooterLogic.js" as Logic

// The controls that act on all players at once.
Pane {
    id: root

    required property ArrangerWindow arrangerWindow
    readonly property var logic: new Logic.DashboardFooterLogic(logger, root)

    padding: 3
    implicitHeight: moveAdjustAllSection.height + topPadding + bottomPadding

    Logger {
        id: logger
        category: LogCategories.dashboardControls
    }

    RowLayout {
        anchors.fill: parent
        spacing: 2

        Item { Layout.fillWidth: true }

        ToolBarSection {
            title: qsTr("Global Opacity")
            Layout.alignment: Qt.AlignVCenter

            Item { Layout.fillWidth: true }
            PercentSlider {
                id: globalOpacitySlider
                objectName: "globalOpacitySlider"
                Layout.alignment: Qt.AlignVCenter
                value: OrlamoState.globalOpacity
                text: qsTr("Global Opacity: %1%")
                onMoved: OrlamoState.globalOpacity = value
            }
            Label {
                id: globalOpacityPercent
                objectName: "globalOpacityPercent"
                Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Layout.preferredWidth: 40
                leftPadding: 5
                text: qsTr("%1%").arg((OrlamoState.globalOpacity * 100).toFixed(0))
                color: root.logic.getOpacityPercentColor()
                font.italic: root.logic.isOpacityLimited()

                MouseArea {
                    id: globalOpacityHoverArea
                    anchors.fill: parent
                    hoverEnabled: true

                    ToolTip {
                        id: globalOpacityPercentToolTip
                        objectName: "globalOpacityPercentToolTip"
                        delay: 500
                        visible: root.logic.isOpacityLimited() && globalOpacityHoverArea.containsMouse
                        text: qsTr("Max opacity is limited to %1% by user settings. See settings menu to change.")
                            .arg((ProgramSettings.general.maxOpacity * 100).toFixed(0))
                    }
                }
            }
            Item { Layout.fillWidth: true }
        }

        ToolSeparator { Layout.fillHeight: true }

        ToolBarSection {
            id: moveAdjustAllSection
            title: qsTr("Move / Adjust All")
            Layout.alignment: Qt.AlignVCenter

            Item { Layout.fillWidth: true }
            IconToolButton {
                id: autoArrangeButton
                objectName: "autoArrangeButton"
                icon.source: OrlamoIcons.TileQuarterEmpty
                text: qsTr("Arrange Player Windows...")
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                Layout.fillHeight: true
                onClicked: root.arrangerWindow.open()
            }
            IconToolButton {
                id: identifyWindowsButton
                objectName: "identifyWindowsButton"

                // From the second press of a double click until the next release, so that
                // this release leaves the timed identification running.
                property bool doubleClicked: false

                icon.source: OrlamoIcons.TileIdentify
                text: qsTr("Identify All Windows (Hold or Double Click)")
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                onPressAndHold: OrlamoState.players.identifyAllWindows = true
                onDoubleClicked: {
                    OrlamoState.players.identifyAllWindowsFor(5);
                    doubleClicked = true;
                }
                onReleased: {
                    if (doubleClicked) {
                        doubleClicked = false;
                    } else {
                        OrlamoState.players.identifyAllWindows = false;
                    }
                }
            }
            Item { Layout.fillWidth: true }
        }

        ToolSeparator { Layout.fillHeight: true }

        ToolBarSection {
            title: qsTr("Global Playback")
            Layout.alignment: Qt.AlignVCenter

            Item { Layout.fillWidth: true }
            IconToolButton {
                id: playButton
                objectName: "playButton"
                icon.source: FontAwesomeIcons.Play
                text: qsTr("Play All")
                enabled: root.logic.isPlayAllEnabled()
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                Layout.fillWidth: false
                Layout.fillHeight: true
                onClicked: OrlamoState.players.playAll()
            }
            IconToolButton {
                id: pauseButton
                objectName: "pauseButton"
                icon.source: FontAwesomeIcons.Pause
                text: qsTr("Pause All")
                enabled: root.logic.isPauseAllEnabled()
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                Layout.fillWidth: false
                Layout.fillHeight: true
                onClicked: OrlamoState.players.pauseAll()
            }
            IconToolButton {
                id: stopButton
                objectName: "stopButton"
                icon.source: FontAwesomeIcons.Stop
                text: qsTr("Stop All")
                enabled: root.logic.isStopAllEnabled()
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                Layout.fillWidth: false
                Layout.fillHeight: true
                onClicked: OrlamoState.players.stopAll()
            }
            Item { Layout.fillWidth: true }
        }

        ToolSeparator { Layout.fillHeight: true }

        ToolBarSection {
            title: qsTr("Global Audio")
            Layout.alignment: Qt.AlignVCenter

            Item { Layout.fillWidth: true }
            IconToolButton {
                id: globalMuteButton
                objectName: "globalMuteButton"
                icon.source: OrlamoState.globallyMuted ? FontAwesomeIcons.VolumeXmark : FontAwesomeIcons.VolumeHigh
                text: OrlamoState.globallyMuted ? qsTr("Global Unmute") : qsTr("Global Mute")
                onClicked: OrlamoState.globallyMuted = !OrlamoState.globallyMuted
            }
            PercentSlider {
                id: globalVolumeSlider
                objectName: "globalVolumeSlider"
                Layout.alignment: Qt.AlignVCenter
                value: OrlamoState.globalVolume
                text: qsTr("Global Volume: %1%")
                // Also the changes that the binding brings: writing the state's own value back
                // changes nothing.
                onValueChanged: OrlamoState.globalVolume = value
            }
            Label {
                id: globalVolumePercent
                objectName: "globalVolumePercent"
                Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Layout.preferredWidth: 40
                leftPadding: 5
                text: "%1%".arg((OrlamoState.globalVolume * 100).toFixed(0))
            }
            Item { Layout.fillWidth: true }
        }

        Item { Layout.fillWidth: true }
    }
}
