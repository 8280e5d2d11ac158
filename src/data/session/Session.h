/*
 * Declares the value type at the top of a session document and makes it known to Qt's meta-type
 * system. It owns its players by value, and each optional member can be unset, which is distinct
 * from holding false, zero or empty text.
 */
#pragma once

#include "data/session/ClassMemberConstraints.h"
#include "data/session/Player.h"

#include <QMetaType>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace orlamo::session
{

// The root of a session document: every player, the global audio and opacity, and the random seed.
class Session
{
public:
    Session();
    Session(const Session&) = default;
    Session& operator=(const Session&) = default;
    // Declared because the virtual destructor would otherwise suppress the moves, and passing a
    // session on would copy all its players.
    Session(Session&&) noexcept = default;
    Session& operator=(Session&&) noexcept = default;
    virtual ~Session();

    // Compares member by member, players in order and the two constraint objects included.
    bool operator==(const Session&) const = default;

    const std::optional<bool>& globallyMuted() const;
    void globallyMuted(const std::optional<bool>& value);

    const std::optional<double>& globalOpacity() const;
    void globalOpacity(const std::optional<double>& value);
    const ClassMemberConstraints& globalOpacityConstraints() const;

    const std::optional<double>& globalVolume() const;
    void globalVolume(const std::optional<double>& value);
    const ClassMemberConstraints& globalVolumeConstraints() const;

    const std::vector<Player>& players() const;
    void players(const std::vector<Player>& value);
    void players(std::vector<Player>&& value);

    const std::optional<std::string>& seed() const;
    void seed(const std::optional<std::string>& value);

private:
    std::optional<bool> m_globallyMuted;
    std::optional<double> m_globalOpacity;
    ClassMemberConstraints m_globalOpacityConstraints;
    std::optional<double> m_globalVolume;
    ClassMemberConstraints m_globalVolumeConstraints;
    std::vector<Player> m_players;
    std::optional<std::string> m_seed;
};

void to_json(nlohmann::json& json, const Session& session);
void from_json(const nlohmann::json& json, Session& session);

} // namespace orlamo::session

// Must stand at global scope with the qualified name. It lets a QVariant carry a session, and the
// line below does the same for a pointer, which does not own its target.
Q_DECLARE_METATYPE(orlamo::session::Session)
Q_DECLARE_METATYPE(orlamo::session::Session*)
