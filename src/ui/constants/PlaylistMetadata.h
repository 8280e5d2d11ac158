#pragma once

#include "core/StringUtil.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orlamo::ui
{

// The keys of a playlist entry's metadata map, shared by loaders, state and QML.
class PlaylistMetadata : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Class is only for exposing constants to QML.")

    Q_PROPERTY(QString TrackLength READ trackLength CONSTANT FINAL)
    Q_PROPERTY(QString TrackTitle READ trackTitle CONSTANT FINAL)

public:
    // The medium's duration in milliseconds.
    inline static const QString TrackLength = StringUtil::safeStaticString("TrackLength");
    // The medium's title.
    inline static const QString TrackTitle = StringUtil::safeStaticString("TrackTitle");

    explicit PlaylistMetadata(QObject* parent = nullptr);

private:
    QString trackLength() const;
    QString trackTitle() const;
};

} // namespace orlamo::ui
