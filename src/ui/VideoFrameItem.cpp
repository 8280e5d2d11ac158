#include "ui/VideoFrameItem.h"

#include "ui/VideoFrameConverter.h"
#include "ui/VideoFramePlacement.h"

#include <QImage>
#include <QLoggingCategory>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QThreadPool>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace orlamo::ui
{

namespace
{

// Its debug lines (one a frame) are off unless a logging rule asks for them.
Q_LOGGING_CATEGORY(_logger_orlamo_ui_VideoFrameItem, "orlamo.ui.VideoFrameItem", QtInfoMsg)

// Converting runs apart from the toolkit's shared pool, so that no unrelated long task delays a frame.
Q_GLOBAL_STATIC(QThreadPool, conversionThreads)

// The picture's node with the texture it draws. The texture lives as long as the node and is let
// go when the next one comes. An image node of the window's own kind draws it, so that every scene
// graph backend can.
class PictureNode : public QSGNode
{
public:
    explicit PictureNode(QSGImageNode* image)
        : m_image(image)
    {
        appendChildNode(m_image);
    }
    ~PictureNode() override
    {
        removeChildNode(m_image);
        delete m_image;
    }
    PictureNode(const PictureNode&) = delete;
    PictureNode& operator=(const PictureNode&) = delete;

    QSGImageNode* image() const
    {
        return m_image;
    }
    bool hasPicture() const
    {
        return m_texture != nullptr;
    }
    void setPicture(QSGTexture* texture)
    {
        m_image->setTexture(texture);
        m_texture.reset(texture);
    }

private:
    QSGImageNode* m_image;
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

// What the item, the sink's thread and the converting worker share; it outlives the item for as
// long as a frame is on its way or being converted.
struct VideoFrameItem::Shared : std::enable_shared_from_this<Shared>
{
    QMutex mutex;
    // Null once the item is going away: from then on frames are ignored.
    VideoFrameItem* owner = nullptr;
    // What to convert for, set by the item.
    QSizeF itemSize;
    qreal pixelRatio = 1;
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;
    // The latest frame, and whether it still awaits converting.
    QVideoFrame latest;
    bool pending = false;
    bool working = false;
    // The worker's result, taken by the item when it draws: null when there is nothing to show.
    QImage picture;
    QSize pictureFrameSize;
    quint64 pictureNumber = 0;
    // Used by one worker at a time.
    VideoFrameConverter converter;

    // Called with the mutex held.
    void convertSoon()
    {
        pending = true;
        if (!working) {
            working = true;
            conversionThreads->start([self = shared_from_this()] { self->work(); });
        }
    }

    void takeFrame(const QVideoFrame& frame)
    {
        QMutexLocker lock(&mutex);
        if (!owner) {
            return;
        }
        latest = frame;
        convertSoon();
    }

    void work()
    {
        QMutexLocker lock(&mutex);
        while (pending) {
            pending = false;
            QVideoFrame frame = latest;
            const QSizeF size = itemSize;
            const qreal ratio = pixelRatio;
            const Qt::AspectRatioMode fill = mode;
            lock.unlock();

            QImage converted;
            QSize frameSize;
            if (frame.isValid()) {
                frameSize = VideoFrameConverter::shownSize(frame);
                const VideoFramePlacement placement = VideoFramePlacement::place(fill, frameSize, size);
                converted = converter.convert(frame, placement.source, (placement.target.size() * ratio).toSize());
            }
            frame = QVideoFrame();

            lock.relock();
            picture = converted;
            pictureFrameSize = frameSize;
            ++pictureNumber;
            if (owner) {
                // Dropped along with the item's other posted events if it goes away first.
                QMetaObject::invokeMethod(owner, [item = owner] { item->update(); }, Qt::QueuedConnection);
            }
        }
        working = false;
    }
};

VideoFrameItem::VideoFrameItem(QQuickItem* parent)
    : QQuickItem(parent)
    , m_shared(std::make_shared<Shared>())
    , m_sink(new QVideoSink(this))
{
    setFlag(ItemHasContents, true);
    m_shared->owner = this;
    // Frames come on the media backend's thread of choice; the connection holds only the shared part.
    connect(m_sink, &QVideoSink::videoFrameChanged, m_sink,
            [shared = m_shared](const QVideoFrame& frame) { shared->takeFrame(frame); }, Qt::DirectConnection);
}

VideoFrameItem::~VideoFrameItem()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->owner = nullptr;
    m_shared->latest = QVideoFrame();
}

QVideoSink* VideoFrameItem::videoSink() const
{
    return m_sink;
}

Qt::AspectRatioMode VideoFrameItem::fillMode() const
{
    return m_fillMode;
}

void VideoFrameItem::setFillMode(Qt::AspectRatioMode mode)
{
    if (mode == m_fillMode) {
        return;
    }
    m_fillMode = mode;
    layoutChanged();
    Q_EMIT fillModeChanged(mode);
}

void VideoFrameItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        layoutChanged();
    }
}

void VideoFrameItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        layoutChanged();
    }
}

void VideoFrameItem::layoutChanged()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->itemSize = size();
        m_shared->pixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1;
        m_shared->mode = m_fillMode;
        if (m_shared->latest.isValid()) {
            m_shared->convertSoon();
        }
    }
    // Until the new picture is ready, the one shown is stretched over its new place.
    update();
}

QSGNode* VideoFrameItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    QImage picture;
    QSize frameSize;
    quint64 number = 0;
    {
        QMutexLocker lock(&m_shared->mutex);
        picture = m_shared->picture;
        frameSize = m_shared->pictureFrameSize;
        number = m_shared->pictureNumber;
    }
    const VideoFramePlacement placement = VideoFramePlacement::place(m_fillMode, frameSize, size());
    if (picture.isNull() || placement.target.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<PictureNode*>(oldNode);
    if (!node) {
        node = new PictureNode(window()->createImageNode());
    }
    if (!node->hasPicture() || number != m_shownPicture) {
        node->setPicture(window()->createTextureFromImage(picture));
        m_shownPicture = number;
        // Counted per item, these lines give each window's frame rate.
        qCDebug(_logger_orlamo_ui_VideoFrameItem, "Item %p shows picture %llu", static_cast<void*>(this),
                static_cast<unsigned long long>(number));
    }
    QSGImageNode* image = node->image();
    image->setRect(placement.target);
    image->setSourceRect(QRectF(QPointF(0, 0), image->texture()->textureSize()));
    // A picture made for its place is copied pixel for pixel; one made for an older size is scaled.
    const bool exact = (placement.target.size() * window()->effectiveDevicePixelRatio()).toSize() == picture.size();
    image->setFiltering(exact ? QSGTexture::Nearest : QSGTexture::Linear);
    return node;
}

} // namespace orlamo::ui
