#pragma once

#include <nlohmann/json.hpp>

namespace orlamo::session
{

// How a player window fits its video; written in JSON by name.
enum class AspectRatioMode : int
{
    Crop = 0,
    Scale = 1,
    Stretch = 2,
};

void to_json(nlohmann::json& json, const AspectRatioMode& mode);
// Only the exact names are accepted; anything else throws std::runtime_error.
void from_json(const nlohmann::json& json, AspectRatioMode& mode);

} // namespace orlamo::session
