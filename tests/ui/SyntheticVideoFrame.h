#pragma once

#include <QColor>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <functional>

namespace orlamo::test
{

// A video frame in memory whose every pixel has the colour that `colourAt` gives, stored in any of
// the common YUV and RGB layouts with the format's colour matrix and range (BT.601 or BT.709).
QVideoFrame syntheticVideoFrame(const QVideoFrameFormat& format, const std::function<QColor(int x, int y)>& colourAt);

// Frame of one colour.
QVideoFrame plainVideoFrame(const QVideoFrameFormat& format, const QColor& colour);

} // namespace orlamo::test
