/*
 * Holds the settings of one player and converts them to and from JSON. Reading goes through the
 * public setters, so a volume from a file meets the same bounds as one set by code. The optional
 * members accept a missing key or null as unset, whereas the playlist and the window must be
 * present. Their elements are converted by the functions of their own types.
 */
#include "data/session/Player.h"

#include "data/session/CheckConstraint.h"
#include "data/session/GetStackOptional.h"

#include <utility>

namespace orlamo::session
{

// The volume is a fraction: 0.0 and 1.0 are both allowed. The other members start unset or empty.
Player::Player()
    : m_volumeConstraints(ClassMemberConstraints::doubleRange(0.0, 1.0))
{
}

Player::~Player() = default;

const std::optional<bool>& Player::autoPlay() const
{
    return m_autoPlay;
}

void Player::autoPlay(const std::optional<bool>& value)
{
    m_autoPlay = value;
}

const std::optional<bool>& Player::loopForever() const
{
    return m_loopForever;
}

void Player::loopForever(const std::optional<bool>& value)
{
    m_loopForever = value;
}

const std::optional<bool>& Player::muted() const
{
    return m_muted;
}

void Player::muted(const std::optional<bool>& value)
{
    m_muted = value;
}

const std::optional<std::string>& Player::name() const
{
    return m_name;
}

void Player::name(const std::optional<std::string>& value)
{
    m_name = value;
}

const std::vector<PlaylistEntry>& Player::playlist() const
{
    return m_playlist;
}

void Player::playlist(const std::vector<PlaylistEntry>& value)
{
    m_playlist = value;
}

// Takes over the caller's vector without copying its entries; from_json's temporary comes this
// way.
void Player::playlist(std::vector<PlaylistEntry>&& value)
{
    m_playlist = std::move(value);
}

const std::optional<bool>& Player::shuffle() const
{
    return m_shuffle;
}

void Player::shuffle(const std::optional<bool>& value)
{
    m_shuffle = value;
}

const std::optional<double>& Player::volume() const
{
    return m_volume;
}

void Player::volume(const std::optional<double>& value)
{
    // Checked before the assignment, so a rejected value such as 1.5 throws and leaves the old
    // volume in place. Unset has nothing to check.
    if (value) {
        CheckConstraint("volume", m_volumeConstraints, *value);
    }
    m_volume = value;
}

const ClassMemberConstraints& Player::volumeConstraints() const
{
    return m_volumeConstraints;
}

const PlayerWindow& Player::window() const
{
    return m_window;
}

void Player::window(const PlayerWindow& value)
{
    m_window = value;
}

// Every key is written, with null for an unset member, which from_json reads back as unset.
void to_json(nlohmann::json& json, const Player& player)
{
    json = nlohmann::json::object();
    json["autoPlay"] = optionalToJson(player.autoPlay());
    json["loopForever"] = optionalToJson(player.loopForever());
    json["muted"] = optionalToJson(player.muted());
    json["name"] = optionalToJson(player.name());
    json["playlist"] = player.playlist();
    json["shuffle"] = optionalToJson(player.shuffle());
    json["volume"] = optionalToJson(player.volume());
    json["window"] = player.window();
}

// Replaces the members one after another. If one throws, those before it already hold their new
// values, so a caller that needs all or nothing should read into a fresh Player.
void from_json(const nlohmann::json& json, Player& player)
{
    player.autoPlay(get_stack_optional<bool>(json, "autoPlay"));
    player.loopForever(get_stack_optional<bool>(json, "loopForever"));
    player.muted(get_stack_optional<bool>(json, "muted"));
    player.name(get_stack_optional<std::string>(json, "name"));
    // at() throws when the key is missing; an empty array is accepted.
    player.playlist(json.at("playlist").get<std::vector<PlaylistEntry>>());
    player.shuffle(get_stack_optional<bool>(json, "shuffle"));
    player.volume(get_stack_optional<double>(json, "volume"));
    // The window's own from_json checks its values before the finished window is copied in.
    player.window(json.at("window").get<PlayerWindow>());
}

} // namespace orlamo::session
