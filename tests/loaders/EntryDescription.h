#pragma once

#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistEntryList.h"
#include "ui/constants/PlaylistMetadata.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace orlamo::test
{

// One entry as "url|display name|length|title", "-" standing for a missing metadata value, so
// that tables of cases can state whole entries.
inline QString describe(const state::PlaylistEntry& entry)
{
    const auto value = [&entry](const QString& key) {
        const QVariant found = entry.metadata(key);
        return found.isValid() ? found.toString() : QStringLiteral("-");
    };
    return QStringLiteral("%1|%2|%3|%4")
        .arg(entry.url().toString(), entry.displayName(), value(ui::PlaylistMetadata::TrackLength),
             value(ui::PlaylistMetadata::TrackTitle));
}

// Describes the entries and hands them to owner, which frees them with itself.
inline QStringList describeAndAdopt(const state::PlaylistEntryList& entries, QObject& owner)
{
    QStringList result;
    for (const QPointer<state::PlaylistEntry>& entry : entries) {
        if (entry.isNull()) {
            result.append(QStringLiteral("nullptr"));
            continue;
        }
        result.append(describe(*entry));
        entry->setParent(&owner);
    }
    return result;
}

} // namespace orlamo::test
