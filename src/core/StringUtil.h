#pragma once

#include <QString>

#include <string_view>

namespace orlamo
{

// Builders for QString constants of static storage: they never throw, they end the program.
class StringUtil
{
public:
    static QString safeStaticString(const char* text) noexcept;
    static QString safeStaticString(const std::string_view& text) noexcept;
    static QString fromStdStringView(const std::string_view& text);
};

} // namespace orlamo
