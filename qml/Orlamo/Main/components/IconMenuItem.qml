import QtQuick
import QtQuick.Templates as T
import Orlamo.Style

MenuItem {
    display: T.AbstractButton.TextBesideIcon
    icon.height: 16
    icon.width: 0
    icon.color: palette.buttonText
}
