/*
 * Implements the accessors of the session root and its JSON conversion. Opacity and volume are
 * checked against a range of 0.0 to 1.0 in their setters, which from_json also uses, so values
 * read from a document meet the same limits as values set in code. Only the players list is
 * required when reading.
 */
#include "data/session/Session.h"

#include "data/session/CheckConstraint.h"
#include "data/session/GetStackOptional.h"

#include <utility>

namespace orlamo::session
{

Session::Session()
    : m_globalOpacityConstraints(ClassMemberConstraints::doubleRange(0.0, 1.0))
    , m_globalVolumeConstraints(ClassMemberConstraints::doubleRange(0.0, 1.0))
{
}

Session::~Session() = default;

const std::optional<bool>& Session::globallyMuted() const
{
    return m_globallyMuted;
}

void Session::globallyMuted(const std::optional<bool>& value)
{
    m_globallyMuted = value;
}

const std::optional<double>& Session::globalOpacity() const
{
    return m_globalOpacity;
}

void Session::globalOpacity(const std::optional<double>& value)
{
    // Both ends of the range are allowed, so 0.0 and 1.0 pass. For 1.5 the check throws and the
    // earlier opacity stays.
    if (value) {
        CheckConstraint("globalOpacity", m_globalOpacityConstraints, *value);
    }
    m_globalOpacity = value;
}

const ClassMemberConstraints& Session::globalOpacityConstraints() const
{
    return m_globalOpacityConstraints;
}

const std::optional<double>& Session::globalVolume() const
{
    return m_globalVolume;
}

void Session::globalVolume(const std::optional<double>& value)
{
    if (value) {
        CheckConstraint("globalVolume", m_globalVolumeConstraints, *value);
    }
    m_globalVolume = value;
}

const ClassMemberConstraints& Session::globalVolumeConstraints() const
{
    return m_globalVolumeConstraints;
}

const std::vector<Player>& Session::players() const
{
    return m_players;
}

void Session::players(const std::vector<Player>& value)
{
    m_players = value;
}

// Takes over the caller's storage, which spares copying each player with its playlist.
void Session::players(std::vector<Player>&& value)
{
    m_players = std::move(value);
}

const std::optional<std::string>& Session::seed() const
{
    return m_seed;
}

void Session::seed(const std::optional<std::string>& value)
{
    m_seed = value;
}

void to_json(nlohmann::json& json, const Session& session)
{
    // Replaces whatever the target held, so no old members survive beside the five written below.
    json = nlohmann::json::object();
    json["globallyMuted"] = optionalToJson(session.globallyMuted());
    json["globalOpacity"] = optionalToJson(session.globalOpacity());
    json["globalVolume"] = optionalToJson(session.globalVolume());
    json["players"] = session.players();
    json["seed"] = optionalToJson(session.seed());
}

// Members are assigned one after another. If a later one throws, those before it have already
// changed, so the session is then only partly read.
void from_json(const nlohmann::json& json, Session& session)
{
    session.globallyMuted(get_stack_optional<bool>(json, "globallyMuted"));
    session.globalOpacity(get_stack_optional<double>(json, "globalOpacity"));
    session.globalVolume(get_stack_optional<double>(json, "globalVolume"));
    session.players(json.at("players").get<std::vector<Player>>());
    session.seed(get_stack_optional<std::string>(json, "seed"));
}

} // namespace orlamo::session
