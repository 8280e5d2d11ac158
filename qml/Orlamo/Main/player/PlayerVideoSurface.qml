import QtQuick
import QtMultimedia

// The player window's picture: the toolkit's video item, which draws frames on the GPU (they may
// stay there from a hardware decoder). The Linux variant converts frames on the CPU instead.
VideoOutput {
}
