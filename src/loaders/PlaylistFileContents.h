#pragma once

#include "data/state/PlaylistEntryList.h"

#include <QString>
#include <QVariantMap>

namespace orlamo
{

// A playlist file as it was read. It holds the new, parentless entries until moveEntriesTo hands
// them on; whoever receives them adopts them.
class PlaylistFileContents
{
public:
    PlaylistFileContents(QString path, QString displayName, state::PlaylistEntryList&& entries, QVariantMap metadata);
    PlaylistFileContents(const QString& path, state::PlaylistEntryList&& entries, const QVariantMap& metadata);

    const QString& path() const;
    const QString& displayName() const;
    const state::PlaylistEntryList& entries() const;
    const QVariantMap& metadata() const;

    // Appends every entry, first to last, to target and leaves this record without entries.
    void moveEntriesTo(state::PlaylistEntryList& target);

private:
    QString m_path;
    QString m_displayName;
    QVariantMap m_metadata;
    state::PlaylistEntryList m_entries;
};

} // namespace orlamo
