/*
 * Declares a copyable, movable value type whose loop count is optional and range-checked, together
 * with the free functions the JSON library finds by argument lookup.
 */
#pragma once

#include "data/session/ClassMemberConstraints.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace orlamo::session
{

// One playlist entry of a session document: the media location as user text and its loop count.
class PlaylistEntry
{
public:
    PlaylistEntry();
    PlaylistEntry(const PlaylistEntry&) = default;
    PlaylistEntry& operator=(const PlaylistEntry&) = default;
    // The declared destructor would suppress implicit moves, so they are defaulted by hand;
    // noexcept lets a growing vector move entries instead of copying them.
    PlaylistEntry(PlaylistEntry&&) noexcept = default;
    PlaylistEntry& operator=(PlaylistEntry&&) noexcept = default;
    virtual ~PlaylistEntry();

    bool operator==(const PlaylistEntry&) const = default;

    const std::optional<std::int64_t>& loops() const;
    void loops(const std::optional<std::int64_t>& value);
    const ClassMemberConstraints& loopsConstraints() const;

    const std::string& url() const;
    void url(const std::string& value);
    void url(std::string&& value);

private:
    std::optional<std::int64_t> m_loops;
    // Set by the constructor and copied with the entry, so it also takes part in the defaulted
    // comparison.
    ClassMemberConstraints m_loopsConstraints;
    std::string m_url;
};

void to_json(nlohmann::json& json, const PlaylistEntry& entry);
void from_json(const nlohmann::json& json, PlaylistEntry& entry);

} // namespace orlamo::session
