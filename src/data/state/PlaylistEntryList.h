#pragma once

#include "data/state/PlaylistEntry.h"

#include <QList>
#include <QPointer>

namespace orlamo::state
{

// Entries on their way into a playlist; the list owns nothing, the playlist adopts the entries.
class PlaylistEntryList : public QList<QPointer<PlaylistEntry>>
{
public:
    using QList<QPointer<PlaylistEntry>>::QList;
    PlaylistEntryList() = default;
    PlaylistEntryList(QPointer<PlaylistEntry>&& entry);

    // The first live element pointing at entry, or -1 (also for a null entry).
    qsizetype indexOfEntry(const PlaylistEntry* entry) const;
};

} // namespace orlamo::state
