/*
 * Getters through which QML reads the static key strings as properties that never change.
 */
#include "ui/constants/PlaylistMetadata.h"

namespace orlamo::ui
{

PlaylistMetadata::PlaylistMetadata(QObject* parent)
    : QObject(parent)
{
}

QString PlaylistMetadata::trackLength() const
{
    return TrackLength;
}

QString PlaylistMetadata::trackTitle() const
{
    return TrackTitle;
}

} // namespace orlamo::ui
