import QtQuick
import QtTest
import QtQuick.Controls as Controls
import Orlamo.Style as Style

Item {
    id: root
    width: 400
    height: 300

    Rectangle {
        id: narrowParent
        x: 100
        y: 100
        width: 40
        height: 20
    }

    Rectangle {
        id: edgeParent
        x: 0
        y: 100
        width: 40
        height: 20
    }

    Component {
        id: styleToolTip
        Style.ToolTip { text: "A tip that is wider than its parent" }
    }
    Component {
        id: controlsToolTip
        Controls.ToolTip { text: "A tip that is wider than its parent" }
    }
    Component {
        id: separator
        Style.ToolSeparator {}
    }
    Component {
        id: controlsSlider
        Controls.Slider {}
    }
    Component {
        id: styleSlider
        Style.Slider {}
    }

    TestCase {
        name: "Style"
        when: windowShown

        function test_toolTipStandsCentredAboveItsParent() {
            const tip = createTemporaryObject(styleToolTip, narrowParent, { parent: narrowParent })
            verify(tip)
            tip.open()
            compare(tip.x, (narrowParent.width - tip.implicitWidth) / 2)
            compare(tip.y, -tip.implicitHeight - 3)
            compare(tip.margins, 6)
            compare(tip.padding, 6)
            compare(tip.contentItem.wrapMode, Text.Wrap)
            // The shadow behind the background is fully opaque.
            compare(tip.background.children[0].opacity, 1.0)
            compare(tip.background.children[0].z, -1)
        }

        function test_hundredWideTipOverFortyWideParent() {
            const tip = createTemporaryObject(styleToolTip, narrowParent, { parent: narrowParent, implicitWidth: 100 })
            tip.open()
            compare(tip.x, -30)
        }

        function test_tipKeepsSixPixelsFromTheWindowEdge() {
            const tip = createTemporaryObject(styleToolTip, edgeParent, { parent: edgeParent, implicitWidth: 100 })
            tip.open()
            compare(tip.x, 6)
        }

        function test_controlsImportGivesTheSameToolTip() {
            const ours = createTemporaryObject(styleToolTip, narrowParent, { parent: narrowParent })
            const viaControls = createTemporaryObject(controlsToolTip, narrowParent, { parent: narrowParent })
            viaControls.open()
            compare(viaControls.y, -viaControls.implicitHeight - 3)
            compare(viaControls.implicitWidth, ours.implicitWidth)
            compare(viaControls.background.children[0].opacity, 1.0)
        }

        function test_sliderComesFromFusionEitherWay() {
            const ours = createTemporaryObject(styleSlider, root)
            const viaControls = createTemporaryObject(controlsSlider, root)
            compare(ours.implicitWidth, viaControls.implicitWidth)
            compare(ours.implicitHeight, viaControls.implicitHeight)
        }

        // The configured highlight reaches the controls under the style's own name, not Qt's blue.
        function test_controlsUseTheConfiguredHighlight() {
            const slider = createTemporaryObject(styleSlider, root)
            verify(Qt.colorEqual(slider.palette.highlight, "#764d75"))
            const viaControls = createTemporaryObject(controlsSlider, root)
            verify(Qt.colorEqual(viaControls.palette.highlight, "#764d75"))
        }

        function test_separatorSizes_data() {
            return [
                { tag: "vertical", vertical: true, width: 9, height: 22, lineWidth: 1, lineHeight: 10 },
                { tag: "horizontal", vertical: false, width: 32, height: 9, lineWidth: 20, lineHeight: 1 },
            ]
        }

        function test_separatorSizes(data) {
            const item = createTemporaryObject(separator, root,
                                               { orientation: data.vertical ? Qt.Vertical : Qt.Horizontal })
            compare(item.implicitWidth, data.width)
            compare(item.implicitHeight, data.height)
            compare(item.contentItem.implicitWidth, data.lineWidth)
            compare(item.contentItem.implicitHeight, data.lineHeight)
        }
    }
}
