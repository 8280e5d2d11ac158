#include "ui/VideoFramePlacement.h"

namespace orlamo::ui
{

VideoFramePlacement VideoFramePlacement::place(Qt::AspectRatioMode mode, const QSizeF& picture, const QSizeF& item)
{
    if (picture.isEmpty() || item.isEmpty()) {
        return {};
    }
    const QRectF whole(QPointF(0, 0), picture);
    const QRectF all(QPointF(0, 0), item);
    switch (mode) {
    case Qt::IgnoreAspectRatio:
        return {all, whole};
    case Qt::KeepAspectRatioByExpanding: {
        // The picture scaled to cover the item, seen through the item: in picture pixels, the item's
        // shape scaled down to fit inside the picture.
        const QSizeF seen = item.scaled(picture, Qt::KeepAspectRatio);
        const QPointF corner((picture.width() - seen.width()) / 2, (picture.height() - seen.height()) / 2);
        return {all, QRectF(corner, seen)};
    }
    case Qt::KeepAspectRatio:
        break;
    }
    const QSizeF shown = picture.scaled(item, Qt::KeepAspectRatio);
    const QPointF corner((item.width() - shown.width()) / 2, (item.height() - shown.height()) / 2);
    return {QRectF(corner, shown), whole};
}

} // namespace orlamo::ui
