#pragma once

#include "data/state/PlayerState.h"

#include <QList>
#include <QMetaType>
#include <QPointer>

#include <algorithm>

namespace orlamo::state
{

// Players in a chosen order, guarded so that a view of the list never holds a dangling player.
// Copying, comparing and debug output are those of the underlying list.
class PlayerStateList : public QList<QPointer<PlayerState>>
{
public:
    using QList<QPointer<PlayerState>>::QList;

    // The players the filter accepts, in list order, then sorted with the comparator. The copy is
    // sized once, after counting, so a large list is not reallocated while it is filled.
    template <typename Filter, typename Compare>
    PlayerStateList getCopyFilteredAndSortedBy(Filter filter, Compare compare) const
    {
        const auto accepted = std::count_if(cbegin(), cend(), filter);
        PlayerStateList copy;
        copy.reserve(accepted);
        std::copy_if(cbegin(), cend(), std::back_inserter(copy), filter);
        std::sort(copy.begin(), copy.end(), compare);
        return copy;
    }
};

} // namespace orlamo::state

Q_DECLARE_METATYPE(orlamo::state::PlayerStateList)
