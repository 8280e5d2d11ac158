/*
 * Maps the aspect ratio modes to and from their JSON names, so stored sessions do not depend on
 * the enum's numbers.
 */
#include "data/session/AspectRatioMode.h"

#include <stdexcept>

namespace orlamo::session
{

void to_json(nlohmann::json& json, const AspectRatioMode& mode)
{
    switch (mode) {
    case AspectRatioMode::Crop:
        json = "Crop";
        return;
    case AspectRatioMode::Scale:
        json = "Scale";
        return;
    case AspectRatioMode::Stretch:
        json = "Stretch";
        return;
    }
    // Reached only by a value outside the enumerators, such as a cast 7; from_json rejects the
    // null, while get_stack_optional reads it as unset.
    json = nullptr;
}

void from_json(const nlohmann::json& json, AspectRatioMode& mode)
{
    if (json.is_string()) {
        const auto& name = json.get_ref<const std::string&>();
        if (name == "Crop") {
            mode = AspectRatioMode::Crop;
            return;
        }
        if (name == "Scale") {
            mode = AspectRatioMode::Scale;
            return;
        }
        if (name == "Stretch") {
            mode = AspectRatioMode::Stretch;
            return;
        }
    }
    // Both a non-string and an unknown name end here; "crop" fails because case counts.
    throw std::runtime_error("Input JSON does not conform to schema!");
}

} // namespace orlamo::session
