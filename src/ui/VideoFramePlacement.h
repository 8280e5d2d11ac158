#pragma once

#include <QRectF>
#include <QSizeF>
#include <Qt>

namespace orlamo::ui
{

// Where a video picture goes in an item of a given size, and which part of the picture shows
// there, for each way of filling the item.
struct VideoFramePlacement
{
    // Area of the item the picture covers, in item coordinates; the rest of the item shows nothing.
    QRectF target;
    // Part of the picture that shows, in picture pixels.
    QRectF source;

    // Stretch (IgnoreAspectRatio) fills the item with the whole picture; fit (KeepAspectRatio)
    // shows the whole picture centred between bars; crop (KeepAspectRatioByExpanding) fills the
    // item with the picture's centre. Empty when either size is empty.
    static VideoFramePlacement place(Qt::AspectRatioMode mode, const QSizeF& picture, const QSizeF& item);
};

} // namespace orlamo::ui
