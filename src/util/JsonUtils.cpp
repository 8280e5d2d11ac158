/*
 * Checks the text for NUL bytes before handing it to the JSON library, so both kinds of failure
 * reach the caller as parse_error.
 */
#include "util/JsonUtils.h"

namespace orlamo::util
{

nlohmann::json JsonUtils::parseStrict(std::string_view text)
{
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        // Positions in these errors count from 1: a NUL at index 3 is reported as byte 4.
        throw nlohmann::json::parse_error::create(
            101, nul + 1, "syntax error while parsing value - invalid NUL byte; expected end of input", nullptr);
    }
    // The last two arguments turn exceptions on and comment skipping off.
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
}

} // namespace orlamo::util
