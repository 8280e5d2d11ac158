/*
 * Builds a list from a single guarded pointer and finds an entry by address with a linear scan, so
 * lookup time grows with the list's length.
 */
#include "data/state/PlaylistEntryList.h"

namespace orlamo::state
{

PlaylistEntryList::PlaylistEntryList(QPointer<PlaylistEntry>&& entry)
{
    append(std::move(entry));
}

qsizetype PlaylistEntryList::indexOfEntry(const PlaylistEntry* entry) const
{
    if (entry == nullptr) {
        return -1;
    }
    for (qsizetype index = 0; index < size(); ++index) {
        const QPointer<PlaylistEntry>& element = at(index);
        if (!element.isNull() && element.data() == entry) {
            return index;
        }
    }
    return -1;
}

} // namespace orlamo::state
