#pragma once

#include <QString>
#include <QUrl>

#include <string>
#include <string_view>

namespace orlamo::util
{

// Conversions between user text, URLs and paths relative to the application's working directory.
class QUrlUtils
{
public:
    static QUrl fromString(const QString& text);
    static QUrl fromString(const std::string& text);
    static QString toString(const QUrl& url);
    static QString toFriendlyString(const QUrl& url);
    static QUrl safeStaticFromString(const char* text) noexcept;
    static QUrl safeStaticFromString(const std::string_view& text) noexcept;

private:
    static QString workingDirectory();
};

} // namespace orlamo::util
