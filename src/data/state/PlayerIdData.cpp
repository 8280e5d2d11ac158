#include "data/state/PlayerIdData.h"

#include "data/state/CheckConstraint.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <exception>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_data_state_PlayerIdData, "orlamo.data.state.PlayerIdData")
} // namespace orlamo

namespace orlamo::state
{

PlayerIdData::PlayerIdData()
    : idConstraints(ClassMemberConstraints::integerRange(0, std::nullopt))
{
}

PlayerIdData::~PlayerIdData() = default;

std::optional<PlayerIdData> PlayerIdData::fromJson(const QString& text) noexcept
{
    try {
        const QByteArray utf8 = text.toUtf8();
        // Strict: no comments, nothing but white space after the value.
        const nlohmann::json value = nlohmann::json::parse(utf8.cbegin(), utf8.cend(), nullptr, true, false);
        PlayerIdData data;
        from_json(value, data);
        return data;
    } catch (const std::exception& error) {
        try {
            qCWarning(_logger_orlamo_data_state_PlayerIdData)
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
    data.id = toCheckedInteger(json.at("id"), "id", data.idConstraints);
}

} // namespace orlamo::state
