/*
 * Converts a player id to a JSON object and back. fromJson parses the text strictly, lets
 * from_json check the id, and turns every exception into an empty result.
 */
#include "data/state/PlayerIdData.h"

#include "data/state/CheckConstraint.h"
#include "util/JsonUtils.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <exception>

namespace orlamo
{
// The record belongs to the player: its warnings go where the player's are looked for.
Q_DECLARE_LOGGING_CATEGORY(_logger_orlamo_data_state_PlayerState)
} // namespace orlamo

namespace orlamo::state
{

// Zero is the lowest id accepted; there is no upper limit in the constraint itself.
PlayerIdData::PlayerIdData()
    : idConstraints(ClassMemberConstraints::integerRange(0, std::nullopt))
{
}

PlayerIdData::~PlayerIdData() = default;

std::optional<PlayerIdData> PlayerIdData::fromJson(const QString& text) noexcept
{
    try {
        const QByteArray utf8 = text.toUtf8();
        const nlohmann::json value =
            util::JsonUtils::parseStrict(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        PlayerIdData data;
        from_json(value, data);
        return data;
    } catch (const std::exception& error) {
        // Logging gets its own guard because an exception leaving this noexcept function would end
        // the program.
        try {
            qCWarning(_logger_orlamo_data_state_PlayerState)
                << "Ignoring unreadable player id record:" << QString::fromUtf8(error.what());
        } catch (...) {
        }
    } catch (...) {
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, const PlayerIdData& data)
{
    json = nlohmann::json::object();
    json["id"] = data.id;
}

void from_json(const nlohmann::json& json, PlayerIdData& data)
{
    // The id is assigned only after lookup and check succeed, so a throw leaves the old one in
    // place.
    data.id = toCheckedInteger(json.at("id"), "id", data.idConstraints);
}

} // namespace orlamo::state
