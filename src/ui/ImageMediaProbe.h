#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orlamo::ui
{

// Tells the player window which playlist entries are pictures and, for animated ones, how long
// each frame shows: the media backend plays neither properly, so the window shows them itself.
class ImageMediaProbe : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Class is only for exposing utility functions to QML.")

public:
    // Frames read at most from one animated picture; later frames keep the last frame's start.
    static constexpr int MaxFrames = 10000;

    explicit ImageMediaProbe(QObject* parent = nullptr);

    // {"image": bool, "animated": bool, "frameStarts": [ms of each frame's start],
    //  "duration": ms of one pass (0 for a still picture)}. A file that is no picture, or cannot
    // be read, gives "image" false and leaves the rest at their empty values.
    Q_INVOKABLE static QVariantMap probe(const QUrl& url);
};

} // namespace orlamo::ui
