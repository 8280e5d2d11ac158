#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace orlamo::util
{

// Reading JSON from outside: one value, nothing after it.
class JsonUtils
{
public:
    // Parses strictly (no comments, only white space after the value). The JSON library stops
    // reading at a NUL byte as at the end of the text, so a NUL anywhere is refused here, with the
    // library's parse error, instead of letting whatever follows it pass unread.
    static nlohmann::json parseStrict(std::string_view text);
};

} // namespace orlamo::util
