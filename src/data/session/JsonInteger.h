#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace orlamo::session
{

// A JSON number taken as a signed 64-bit integer. Unsigned values above the signed range and
// floating-point values outside it (or NaN) cannot be converted without wrapping or undefined
// behaviour, so they are reported by their range instead of a value.
class JsonInteger
{
public:
    enum class Range
    {
        Inside,
        TooLow,
        TooHigh,
        NotANumber,
    };

    // Fractions are truncated toward zero; a value that is no number throws the library's type error 302.
    static JsonInteger read(const nlohmann::json& value);

    std::int64_t value = 0;
    Range range = Range::Inside;
    // The number as read, for messages about a value outside the range.
    std::string text;
};

} // namespace orlamo::session
