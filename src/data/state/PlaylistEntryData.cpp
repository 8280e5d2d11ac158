/*
 * Converts a playlist entry's record to and from JSON, with the same five members required on
 * reading that writing produces. The loop limits serve only as the check and are not written out.
 */
#include "data/state/PlaylistEntryData.h"

#include "data/state/CheckConstraint.h"

namespace orlamo::state
{

PlaylistEntryData::PlaylistEntryData()
    : loopsConstraints(ClassMemberConstraints::integerRange(0, 2147483647))
{
}

PlaylistEntryData::~PlaylistEntryData() = default;

void to_json(nlohmann::json& json, const PlaylistEntryData& data)
{
    json = nlohmann::json::object();
    json["displayName"] = data.displayName;
    json["loops"] = data.loops;
    json["metadata"] = data.metadata;
    json["trackNumber"] = data.trackNumber;
    json["url"] = data.url;
}

void from_json(const nlohmann::json& json, PlaylistEntryData& data)
{
    // at() throws on a missing key, so members are never silently defaulted.
    data.displayName = json.at("displayName").get<std::string>();
    data.loops = toCheckedInteger(json.at("loops"), "loops", data.loopsConstraints);
    // Throws if a metadata value is not a string.
    data.metadata = json.at("metadata").get<std::map<std::string, std::string>>();
    data.trackNumber = toCheckedInteger(json.at("trackNumber"), "trackNumber", ClassMemberConstraints());
    data.url = json.at("url").get<std::string>();
}

} // namespace orlamo::state
