/*
 * Sorts a JSON number by how it is stored and converts it to a signed 64-bit integer only when it
 * fits.
 */
#include "data/session/JsonInteger.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace orlamo::session
{

JsonInteger JsonInteger::read(const nlohmann::json& value)
{
    using Limits = std::numeric_limits<std::int64_t>;
    JsonInteger result;
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
        result.value = value.get<std::int64_t>();
        result.text = std::to_string(result.value);
        return result;
    // The library's parser stores non-negative integers as unsigned, so a plain 5 takes this path.
    case nlohmann::json::value_t::number_unsigned: {
        const auto number = value.get<std::uint64_t>();
        result.text = std::to_string(number);
        // The comparison is done in unsigned, before the cast: 9223372036854775807 still fits, one
        // more is TooHigh.
        if (number > static_cast<std::uint64_t>(Limits::max())) {
            result.range = Range::TooHigh;
        } else {
            result.value = static_cast<std::int64_t>(number);
        }
        return result;
    }
    case nlohmann::json::value_t::number_float: {
        const double number = value.get<double>();
        result.text = fmt::format("{}", number);
        // 2^63 is exactly representable; every double below it and at least -2^63 truncates into range.
        constexpr double limit = 9223372036854775808.0;
        // NaN must be tested first: both comparisons below are false for it, and it would reach
        // the cast, which is undefined for NaN.
        if (std::isnan(number)) {
            result.range = Range::NotANumber;
        } else if (number >= limit) {
            result.range = Range::TooHigh;
        } else if (number < -limit) {
            result.range = Range::TooLow;
        } else {
            // Truncates toward zero, so 2.9 becomes 2 and -2.9 becomes -2.
            result.value = static_cast<std::int64_t>(number);
        }
        return result;
    }
    default:
        // Not a number: let the library raise its own type error.
        result.value = value.get<std::int64_t>();
        return result;
    }
}

} // namespace orlamo::session
