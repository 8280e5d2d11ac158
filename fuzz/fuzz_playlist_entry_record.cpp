// Reads arbitrary text as a dropped playlist-entry record: every input must end in an entry or in an
// exception the playlist catches, and an entry that was read must give texts and a record that reads back.
#include "data/state/ClassMemberConstraintException.h"
#include "data/state/PlaylistEntry.h"

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using orlamo::state::PlaylistEntry;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QObject playlist;
    PlaylistEntry* entry = nullptr;
    try {
        entry = PlaylistEntry::fromJSON(&playlist, text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    } catch (const orlamo::state::ClassMemberConstraintException&) {
        return 0;
    }
    if (entry == nullptr || entry->parent() != &playlist) {
        std::abort();
    }
    entry->path();
    entry->time();
    const PlaylistEntry* copy = PlaylistEntry::fromJSON(&playlist, entry->json());
    if (copy->loops() != entry->loops() || copy->trackNumber() != entry->trackNumber() ||
        copy->metadata().keys() != entry->metadata().keys()) {
        std::abort();
    }
    return 0;
}
