import QtQuick
import QtQuick.Layouts
import Orlamo.Style
import Orlamo.Icons

import "WindowControlsLogic.js" as Logic

// Controls of a player's overlay window: adjustment, tiles, identification, opacity and video fit.
// They only write the window state; the window follows it.
Page {
    id: root

    required property PlayerWindowState windowState
    readonly property var logic: new Logic.WindowControlsLogic(windowState, root)

    horizontalPadding: 5
    bottomPadding: 10

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            Label {
                text: qsTr("Player Window")
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                Layout.fillHeight: true
                Layout.fillWidth: true
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 2

        ToolBarSection {
            title: qsTr("Move / Adjust")
            Layout.alignment: Qt.AlignVCenter

            Item {
                Layout.fillWidth: true
            }

            IconToolButton {
                id: repositionWindowButton
                icon.source: FontAwesomeIcons.WindowRestore
                text: root.windowState.repositionMode ? qsTr("Adjusting Window") : qsTr("Adjust Window")
                highlighted: root.windowState.repositionMode
                onClicked: root.windowState.repositionMode = !root.windowState.repositionMode
            }

            IconToolButton {
                id: tileMenuButton
                icon.source: OrlamoIcons.TileQuarterEmpty
                text: qsTr("Arrange Window...")
                Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter
                onClicked: tileWindowMenu.open()

                TileWindowMenu {
                    id: tileWindowMenu
                    windowState: root.windowState
                }
            }

            IconToolButton {
                id: identifyWindowButton

                // The release that ends a double click must leave the timed identification running.
                property bool doubleClicked: false

                icon.source: OrlamoIcons.TileIdentify
                text: qsTr("Identify Window (Hold or Double Click)")
                Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter

                onPressAndHold: root.windowState.identifyWindow = true
                onDoubleClicked: {
                    root.windowState.identifyWindowFor(5);
                    identifyWindowButton.doubleClicked = true;
                }
                onReleased: {
                    if (identifyWindowButton.doubleClicked) {
                        identifyWindowButton.doubleClicked = false;
                    } else {
                        root.windowState.identifyWindow = false;
                    }
                }
            }

            Item {
                Layout.fillWidth: true
            }
        }

        ToolSeparator {
            Layout.fillHeight: true
        }

        ToolBarSection {
            title: qsTr("Opacity")
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true

            PercentSlider {
                id: opacitySlider
                value: root.windowState.opacity
                text: qsTr("Window Opacity: %1%")
                Layout.alignment: Qt.AlignVCenter
                Layout.fillWidth: true
                onMoved: root.windowState.opacity = opacitySlider.value
            }

            PercentLabel {
                id: opacityPercent
                value: opacitySlider.value
                Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter
            }
        }

        ToolSeparator {
            Layout.fillHeight: true
        }

        ToolBarSection {
            title: qsTr("Aspect Ratio")
            Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter

            IconToolButton {
                id: aspectRatioScaleButton
                icon.source: FontAwesomeIcons.Expand
                icon.color: root.logic.getButtonColorForAspectRatioModeButton(Qt.KeepAspectRatio)
                text: qsTr("Scale Video to Fit")
                Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter
                onClicked: root.windowState.aspectRatioMode = Qt.KeepAspectRatio
            }

            IconToolButton {
                id: aspectRatioCropButton
                icon.source: FontAwesomeIcons.Crop
                icon.color: root.logic.getButtonColorForAspectRatioModeButton(Qt.KeepAspectRatioByExpanding)
                text: qsTr("Crop Video to Fit")
                Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter
                onClicked: root.windowState.aspectRatioMode = Qt.KeepAspectRatioByExpanding
            }

            IconToolButton {
                id: aspectRatioStretchButton
                icon.source: FontAwesomeIcons.Maximize
                icon.color: root.logic.getButtonColorForAspectRatioModeButton(Qt.IgnoreAspectRatio)
                text: qsTr("Stretch Video to Fit")
                Layout.alignment: Qt.AlignVCenter | Qt.AlignHCenter
                onClicked: root.windowState.aspectRatioMode = Qt.IgnoreAspectRatio
            }
        }
    }
}
