#pragma once

#include <QQuickItem>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orlamo::ui
{

// Shows the frames of a media player's video sink as plain RGB pictures, converted and scaled to
// the item's pixel size on a worker thread, so that drawing a frame is a copy of its pixels
// instead of a colour conversion on every drawn pixel. Only the latest frame is kept: when drawing
// falls behind, older frames are dropped. Frames may arrive on any thread, also while the item
// goes away. An empty frame clears the picture.
class VideoFrameItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    // Hand this to MediaPlayer.videoOutput.
    Q_PROPERTY(QVideoSink* videoSink READ videoSink CONSTANT FINAL)
    // Qt.IgnoreAspectRatio stretches the picture over the item, Qt.KeepAspectRatio fits it
    // between bars that show nothing, Qt.KeepAspectRatioByExpanding crops it to fill the item.
    Q_PROPERTY(Qt::AspectRatioMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged FINAL)

public:
    explicit VideoFrameItem(QQuickItem* parent = nullptr);
    ~VideoFrameItem() override;

    QVideoSink* videoSink() const;
    Qt::AspectRatioMode fillMode() const;
    void setFillMode(Qt::AspectRatioMode mode);

Q_SIGNALS:
    void fillModeChanged(Qt::AspectRatioMode mode);

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    struct Shared;

    // Tells the worker the size and fill mode to convert for, and has it convert the latest frame
    // again.
    void layoutChanged();

    std::shared_ptr<Shared> m_shared;
    QVideoSink* m_sink;
    Qt::AspectRatioMode m_fillMode = Qt::KeepAspectRatio;
    // Number of the picture the scene graph shows.
    quint64 m_shownPicture = 0;
};

} // namespace orlamo::ui
