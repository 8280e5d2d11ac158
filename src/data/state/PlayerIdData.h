#pragma once

#include "data/state/ClassMemberConstraints.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace orlamo::state
{

// The record that names a player in a drag ("application/orlamo-player-id"): an object with the
// one key "id". The arranger's window miniatures carry it; the players list reads it back.
class PlayerIdData
{
public:
    PlayerIdData();
    PlayerIdData(const PlayerIdData&) = default;
    PlayerIdData& operator=(const PlayerIdData&) = default;
    virtual ~PlayerIdData();

    bool operator==(const PlayerIdData&) const = default;

    // Reads the record from the text of a drop, which any program can carry: anything that is not
    // a readable record with a non-negative integer "id" gives nothing and a warning, never an
    // exception. Other keys are ignored; a fractional id is truncated toward zero.
    static std::optional<PlayerIdData> fromJson(const QString& text) noexcept;

    std::int64_t id = 0;
    ClassMemberConstraints idConstraints;
};

void to_json(nlohmann::json& json, const PlayerIdData& data);
// Throws the library's errors for a missing or mistyped "id" and the state layer's constraint
// exceptions for an id below 0 or outside the 64-bit range.
void from_json(const nlohmann::json& json, PlayerIdData& data);

} // namespace orlamo::state
