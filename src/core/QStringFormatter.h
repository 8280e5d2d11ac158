#pragma once

#include <QString>
#include <fmt/format.h>

#include <string_view>

// Lets fmt print QString with every specification a string accepts; widths count UTF-8 text.
template <>
struct fmt::formatter<QString, char, void> : fmt::formatter<std::string_view, char, void>
{
    template <typename FormatContext>
    auto format(const QString& text, FormatContext& context) const -> decltype(context.out())
    {
        const QByteArray utf8 = text.toUtf8();
        return fmt::formatter<std::string_view, char, void>::format(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), context);
    }
};
