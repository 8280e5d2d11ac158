#pragma once

#include "data/state/ClassMemberConstraints.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace orlamo::state
{

// The JSON record of a playlist entry that travels with a drag between playlists
// ("application/orlamo-playlist-entry").
class PlaylistEntryData
{
public:
    PlaylistEntryData();
    PlaylistEntryData(const PlaylistEntryData&) = default;
    PlaylistEntryData& operator=(const PlaylistEntryData&) = default;
    virtual ~PlaylistEntryData();

    bool operator==(const PlaylistEntryData&) const = default;

    std::string displayName;
    std::int64_t loops = 0;
    ClassMemberConstraints loopsConstraints;
    std::map<std::string, std::string> metadata;
    std::int64_t trackNumber = 0;
    std::string url;
};

void to_json(nlohmann::json& json, const PlaylistEntryData& data);
// Throws the library's errors for missing or mistyped members and the state layer's constraint
// exceptions for a loop count outside 0 to 2147483647; members read before a failure stay set.
void from_json(const nlohmann::json& json, PlaylistEntryData& data);

} // namespace orlamo::state
