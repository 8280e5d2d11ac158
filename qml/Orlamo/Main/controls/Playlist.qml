import QtQuick
import Orlamo.Style

// Stand-in until the playlist view lands.
Page {
    required property PlayerState playerState
}
