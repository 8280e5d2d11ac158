#pragma once

#include <nlohmann/json.hpp>

#include <optional>

namespace orlamo::session
{

// An optional member of a JSON object: unset when the value is no object, lacks the key or holds
// null there; otherwise the library's conversion, whose type errors propagate.
template <typename T>
std::optional<T> get_stack_optional(const nlohmann::json& value, const char* key)
{
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto member = value.find(key);
    if (member == value.end() || member->is_null()) {
        return std::nullopt;
    }
    return member->template get<T>();
}

// The JSON form of an optional: its value, or null when unset.
template <typename T>
nlohmann::json optionalToJson(const std::optional<T>& value)
{
    if (value) {
        return nlohmann::json(*value);
    }
    return nlohmann::json(nullptr);
}

} // namespace orlamo::session
