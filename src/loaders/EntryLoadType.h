/*
 * Pairs each load type with its name in one constexpr table and searches it in both directions, so
 * a new enumerator needs a row there too.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace orlamo
{

// How a file enters a playlist.
enum class EntryLoadType : int
{
    Unsupported = -1,
    Invalid = 0,
    Direct = 1,
    Playlist = 2,
};

namespace detail
{
inline constexpr std::array<std::pair<EntryLoadType, std::string_view>, 4> entryLoadTypeNames{{
    {EntryLoadType::Unsupported, "Unsupported"},
    {EntryLoadType::Invalid, "Invalid"},
    {EntryLoadType::Direct, "Direct"},
    {EntryLoadType::Playlist, "Playlist"},
}};

constexpr char asciiLower(char c)
{
    // Only A to Z change, whatever the locale; other bytes stay as they are.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace detail

constexpr std::string_view entryLoadTypeName(EntryLoadType type)
{
    for (const auto& [value, name] : detail::entryLoadTypeNames) {
        if (value == type) {
            return name;
        }
    }
    // A value without a row in the table gives an empty view, not an error.
    return {};
}

// The enumerator whose name equals the text without regard to ASCII case.
constexpr std::optional<EntryLoadType> entryLoadTypeFromName(std::string_view text)
{
    for (const auto& [value, name] : detail::entryLoadTypeNames) {
        // Equal lengths let the loop below index both strings with i; "direct" matches "Direct",
        // while "Direct " is passed over here.
        if (name.size() != text.size()) {
            continue;
        }
        bool equal = true;
        for (std::size_t i = 0; i < name.size() && equal; ++i) {
            equal = detail::asciiLower(name[i]) == detail::asciiLower(text[i]);
        }
        if (equal) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace orlamo
