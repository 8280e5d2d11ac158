/*
 * Converts UTF-8 text to QString, with noexcept variants for static initialization, where no
 * caller could catch an exception: they log a critical message and terminate.
 */
#include "core/StringUtil.h"

#include <QLoggingCategory>

#include <exception>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_util_StringUtil, "orlamo.util.StringUtil")

QString StringUtil::safeStaticString(const char* text) noexcept
{
    try {
        return QString::fromUtf8(text);
    } catch (...) {
        // Leaving noexcept by an exception would terminate anyway; catching it first lets the log
        // name the cause.
        qCCritical(_logger_orlamo_util_StringUtil)
            << "QString(char const *) constructor threw an exception during static initialization";
        std::terminate();
    }
}

QString StringUtil::safeStaticString(const std::string_view& text) noexcept
{
    try {
        return fromStdStringView(text);
    } catch (...) {
        qCCritical(_logger_orlamo_util_StringUtil)
            << "StringUtil::fromStdStringView(std::string_view const &) threw an exception during static initialization";
        std::terminate();
    }
}

QString StringUtil::fromStdStringView(const std::string_view& text)
{
    // A view without data, such as a default-constructed one, gives a null QString.
    if (text.data() == nullptr) {
        return {};
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace orlamo
