import QtQuick

// Frames are decoded in software here and Qt Quick often draws through a software rasterizer,
// where the toolkit's video item runs its YUV shader over every window pixel: converted RGB
// pictures are far less drawing work.
VideoFrameItem {
}
