/*
 * Carries a parsed playlist from its loader to the receiver. The entry list is moved in on
 * construction and can be moved out again, while path, display name and metadata stay readable
 * afterwards.
 */
#include "loaders/PlaylistFileContents.h"

#include <utility>

namespace orlamo
{

PlaylistFileContents::PlaylistFileContents(QString path, QString displayName, state::PlaylistEntryList&& entries,
                                           QVariantMap metadata)
    : m_path(std::move(path))
    , m_displayName(std::move(displayName))
    , m_metadata(std::move(metadata))
    , m_entries(std::move(entries))
{
}

// Leaves the display name null, as for playlists read by M3ULoader.
PlaylistFileContents::PlaylistFileContents(const QString& path, state::PlaylistEntryList&& entries,
                                           const QVariantMap& metadata)
    : PlaylistFileContents(path, QString(), std::move(entries), metadata)
{
}

const QString& PlaylistFileContents::path() const
{
    return m_path;
}

const QString& PlaylistFileContents::displayName() const
{
    return m_displayName;
}

const state::PlaylistEntryList& PlaylistFileContents::entries() const
{
    return m_entries;
}

const QVariantMap& PlaylistFileContents::metadata() const
{
    return m_metadata;
}

void PlaylistFileContents::moveEntriesTo(state::PlaylistEntryList& target)
{
    // With 3 entries in target and 2 here, room for 5 is made before the loop.
    target.reserve(target.size() + m_entries.size());
    for (QPointer<state::PlaylistEntry>& entry : m_entries) {
        target.append(std::move(entry));
    }
    // Moved-from pointers still occupy their places in the list; clearing it makes a second call
    // append nothing.
    m_entries.clear();
}

} // namespace orlamo
