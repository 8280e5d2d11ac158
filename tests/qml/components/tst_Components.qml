import QtQuick
import QtTest
import Orlamo.Main
import Orlamo.Style as Style

Item {
    id: root
    width: 600
    height: 400

    function toolTipOf(control) {
        for (let i = 0; i < control.data.length; ++i) {
            const child = control.data[i];
            if (child instanceof Style.ToolTip) {
                return child;
            }
        }
        return null;
    }

    Component {
        id: toolButton
        IconToolButton {
            x: 20
            y: 20
            width: 40
            height: 30
            text: "Play"
        }
    }
    Component {
        id: ownColourButton
        IconToolButton {
            checkable: true
            icon.color: "red"
        }
    }
    Component {
        id: menuItem
        IconMenuItem { text: "Open" }
    }
    Component {
        id: menuSeparator
        IconMenuSeparator {}
    }
    Component {
        id: percentSlider
        PercentSlider {}
    }
    Component {
        id: percentLabel
        PercentLabel { value: 0 }
    }
    Component {
        id: toolBarSection
        ToolBarSection {
            title: "Global"
            width: 200
            Item { implicitWidth: 30; implicitHeight: 10 }
            Item { implicitWidth: 40; implicitHeight: 10 }
        }
    }

    Style.ScrollView {
        id: scrollView
        x: 100
        y: 200
        width: 100
        height: 50
        contentWidth: 1000
        contentHeight: 50
        Style.ScrollBar.horizontal.policy: Style.ScrollBar.AlwaysOn
    }

    Item {
        id: dropParent
        x: 300
        y: 200
        width: 200
        height: 100

        HorizontalScrollDragTarget {
            id: scrollTarget
            x: 0
            implicitWidth: 20
            width: implicitWidth
            viewToScroll: scrollView
            rightSide: true
        }
    }

    Rectangle {
        id: dragger
        width: 4
        height: 4
        x: 0
        y: 0
        Drag.dragType: Drag.Internal
        Drag.hotSpot.x: 2
        Drag.hotSpot.y: 2
    }

    TestCase {
        name: "Components"
        when: windowShown

        function cleanup() {
            dragger.Drag.active = false;
            dragger.x = 0;
            dragger.y = 0;
            scrollView.Style.ScrollBar.horizontal.position = 0;
            scrollTarget.rightSide = true;
            mouseMove(root, 590, 390);
        }

        function test_iconToolButtonSettings() {
            const button = createTemporaryObject(toolButton, root);
            compare(button.display, Style.AbstractButton.IconOnly);
            compare(button.icon.height, 16);
            compare(button.icon.width, 0);
            verify(button.hoverEnabled);
            const tip = toolTipOf(button);
            verify(tip);
            compare(tip.delay, 500);
            compare(tip.timeout, -1);
            compare(tip.text, "Play");
            button.toolTipText = "Play (Space)";
            compare(tip.text, "Play (Space)");
        }

        function test_checkedButtonTintsItsIconWithTheHighlight() {
            const button = createTemporaryObject(toolButton, root, { checkable: true });
            verify(Qt.colorEqual(button.icon.color, button.palette.buttonText));
            button.checked = true;
            verify(Qt.colorEqual(button.icon.color, Qt.lighter(button.palette.highlight, 1.75)));
            button.checked = false;
            verify(Qt.colorEqual(button.icon.color, button.palette.buttonText));
        }

        function test_ownIconColourStaysWhenChecked() {
            const button = createTemporaryObject(ownColourButton, root);
            button.checked = true;
            verify(Qt.colorEqual(button.icon.color, "red"));
        }

        function test_toolTipAppearsAfterHalfASecondOfHover() {
            const button = createTemporaryObject(toolButton, root);
            const tip = toolTipOf(button);
            mouseMove(button, 10, 10);
            tryCompare(button, "hovered", true);
            compare(tip.visible, false);
            tryCompare(tip, "visible", true, 2000);
            // No time-out: it stays while the pointer stays.
            wait(700);
            compare(tip.visible, true);
            mouseMove(root, 590, 390);
            tryCompare(tip, "visible", false);
        }

        function test_pointerLeavingEarlyBringsNoTip() {
            const button = createTemporaryObject(toolButton, root);
            const tip = toolTipOf(button);
            mouseMove(button, 10, 10);
            tryCompare(button, "hovered", true);
            mouseMove(root, 590, 390);
            tryCompare(button, "hovered", false);
            wait(700);
            compare(tip.visible, false);
        }

        function test_iconMenuItemSettings() {
            const item = createTemporaryObject(menuItem, root);
            compare(item.display, Style.AbstractButton.TextBesideIcon);
            compare(item.icon.height, 16);
            compare(item.icon.width, 0);
            verify(Qt.colorEqual(item.icon.color, item.palette.buttonText));
        }

        function test_menuSeparatorIsATenPixelLine() {
            const separator = createTemporaryObject(menuSeparator, root);
            compare(separator.implicitHeight, 10);
            compare(separator.leftPadding, 10);
            compare(separator.rightPadding, 10);
            compare(separator.contentItem.implicitWidth, 0);
            compare(separator.contentItem.implicitHeight, 1);
            verify(Qt.colorEqual(separator.contentItem.color, separator.palette.light));
        }

        function test_sliderToolTip_data() {
            return [
                { tag: "rounds half up", value: 0.745, pattern: undefined, text: "75%" },
                { tag: "zero", value: 0, pattern: undefined, text: "0%" },
                { tag: "full", value: 1, pattern: undefined, text: "100%" },
                { tag: "own pattern", value: 0.5, pattern: "Volume: %1%", text: "Volume: 50%" },
            ];
        }

        function test_sliderToolTip(data) {
            const properties = { value: data.value };
            if (data.pattern !== undefined) {
                properties.text = data.pattern;
            }
            const slider = createTemporaryObject(percentSlider, root, properties);
            compare(toolTipOf(slider).text, data.text);
        }

        function test_sliderRangeAndKeyboardStep() {
            const slider = createTemporaryObject(percentSlider, root, { value: 0.5 });
            compare(slider.from, 0);
            compare(slider.to, 1);
            compare(slider.stepSize, 0.01);
            verify(slider.hoverEnabled);
            compare(toolTipOf(slider).delay, 500);
            slider.increase();
            fuzzyCompare(slider.value, 0.51, 1e-9);
            // Values set from outside are not snapped to the step.
            slider.value = 0.333;
            compare(slider.value, 0.333);
        }

        function test_percentLabel_data() {
            return [
                { tag: "eighth", value: 0.125, text: "13%" },
                { tag: "one", value: 1, text: "100%" },
                { tag: "not clamped", value: 1.5, text: "150%" },
                { tag: "zero", value: 0, text: "0%" },
            ];
        }

        function test_percentLabel(data) {
            const label = createTemporaryObject(percentLabel, root, { value: data.value });
            compare(label.text, data.text);
        }

        function test_toolBarSectionLaysItsChildrenInOneRow() {
            const section = createTemporaryObject(toolBarSection, root);
            const header = section.header;
            compare(header.text, "Global");
            compare(header.font.pointSize, 12);
            compare(header.topPadding, 5);
            compare(header.bottomPadding, 5);
            compare(section.padding, 0);
            compare(section.implicitHeight, 32 + header.height);
            const row = section.contentChildren[0];
            compare(row.spacing, 2);
            compare(row.children.length, 2);
            const first = row.children[0];
            const second = row.children[1];
            compare(first.parent, row);
            compare(row.width, section.width);
            compare(row.height, 32);
            // Side by side in the row, at least the spacing apart.
            verify(second.x >= first.x + first.width + 2);
            compare(second.y, first.y);
        }

        function enterScrollTarget() {
            const hotSpot = scrollTarget.mapToItem(root, 10, 50);
            dragger.x = hotSpot.x - 2;
            dragger.y = hotSpot.y - 2;
            dragger.Drag.active = true;
            verify(scrollTarget.containsDrag);
        }

        function test_dragTargetSpansItsParentsHeight() {
            compare(scrollTarget.height, dropParent.height);
            compare(scrollTarget.keys.length, 0);
        }

        function test_briefDragScrollsNothing() {
            const bar = scrollView.Style.ScrollBar.horizontal;
            enterScrollTarget();
            dragger.x = 0;
            dragger.y = 0;
            tryVerify(() => !scrollTarget.containsDrag, 150);
            wait(500);
            compare(bar.position, 0);
        }

        function test_hoveringDragScrollsStepByStepToTheEnd() {
            const bar = scrollView.Style.ScrollBar.horizontal;
            compare(bar.size, 0.1);
            enterScrollTarget();
            compare(bar.position, 0);
            tryVerify(() => Math.abs(bar.position - 0.1) < 1e-9, 1000);
            tryVerify(() => Math.abs(bar.position - 0.2) < 1e-9, 1000);
            // Never beyond the end of the content.
            tryVerify(() => Math.abs(bar.position - 0.9) < 1e-9, 3000);
            wait(500);
            fuzzyCompare(bar.position, 0.9, 1e-9);
        }

        function test_leftSideScrollsTowardsTheStart() {
            const bar = scrollView.Style.ScrollBar.horizontal;
            bar.position = 0.5;
            scrollTarget.rightSide = false;
            enterScrollTarget();
            tryVerify(() => Math.abs(bar.position - 0.4) < 1e-9, 1000);
        }

        function test_dropIsRefusedAndStopsScrolling() {
            const bar = scrollView.Style.ScrollBar.horizontal;
            enterScrollTarget();
            compare(dragger.Drag.drop(), Qt.IgnoreAction);
            const position = bar.position;
            wait(500);
            compare(bar.position, position);
        }
    }
}
