/*
 * Declares the value type for one player. Reading and writing go through overloads of one name:
 * without an argument it returns the member, with one it replaces it. Values can be copied, moved,
 * compared, converted to JSON and carried in a QVariant.
 */
#pragma once

#include "data/session/ClassMemberConstraints.h"
#include "data/session/PlayerWindow.h"
#include "data/session/PlaylistEntry.h"

#include <QMetaType>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace orlamo::session
{

// One player of a session: its playlist with the playlist options, its audio and name, and its window.
class Player
{
public:
    Player();
    Player(const Player&) = default;
    Player& operator=(const Player&) = default;
    // The declared destructor and copies suppress the implicit moves, so they are asked for here.
    // With noexcept, a growing std::vector moves its players instead of copying their playlists.
    Player(Player&&) noexcept = default;
    Player& operator=(Player&&) noexcept = default;
    virtual ~Player();

    // The constraints are compared too, but they come from the constructor alike for each Player,
    // so only the data can make a difference.
    bool operator==(const Player&) const = default;

    // The getters return references into this object, which show later changes and end with it;
    // copy a value to keep it. Unset is distinct from false.
    const std::optional<bool>& autoPlay() const;
    void autoPlay(const std::optional<bool>& value);

    const std::optional<bool>& loopForever() const;
    void loopForever(const std::optional<bool>& value);

    const std::optional<bool>& muted() const;
    void muted(const std::optional<bool>& value);

    const std::optional<std::string>& name() const;
    void name(const std::optional<std::string>& value);

    const std::vector<PlaylistEntry>& playlist() const;
    void playlist(const std::vector<PlaylistEntry>& value);
    void playlist(std::vector<PlaylistEntry>&& value);

    const std::optional<bool>& shuffle() const;
    void shuffle(const std::optional<bool>& value);

    const std::optional<double>& volume() const;
    // Throws for a value outside 0.0 to 1.0 and then keeps the old one.
    void volume(const std::optional<double>& value);
    const ClassMemberConstraints& volumeConstraints() const;

    const PlayerWindow& window() const;
    void window(const PlayerWindow& value);

private:
    std::optional<bool> m_autoPlay;
    std::optional<bool> m_loopForever;
    std::optional<bool> m_muted;
    std::optional<std::string> m_name;
    std::vector<PlaylistEntry> m_playlist;
    std::optional<bool> m_shuffle;
    std::optional<double> m_volume;
    // Has no setter; moving a Player copies it, since its class declares no move, so the source
    // keeps its bounds.
    ClassMemberConstraints m_volumeConstraints;
    PlayerWindow m_window;
};

void to_json(nlohmann::json& json, const Player& player);
void from_json(const nlohmann::json& json, Player& player);

} // namespace orlamo::session

// Must stand outside the namespace, as the macro specializes a Qt template.
Q_DECLARE_METATYPE(orlamo::session::Player)
Q_DECLARE_METATYPE(orlamo::session::Player*)
