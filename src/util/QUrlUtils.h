#pragma once

#include <QString>
#include <QUrl>

#include <optional>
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

    // The folder that the conversions on this thread resolve against; the copy that work handed
    // to another thread takes along.
    static QString workingDirectory();

    // While one lives, the conversions on its thread resolve against the given folder instead of
    // the application's. Work handed to another thread takes a copy of the working directory
    // along, so that it never reads the application object's while the GUI may change it.
    class ThreadWorkingDirectory
    {
    public:
        explicit ThreadWorkingDirectory(QString directory);
        ~ThreadWorkingDirectory();
        ThreadWorkingDirectory(const ThreadWorkingDirectory&) = delete;
        ThreadWorkingDirectory& operator=(const ThreadWorkingDirectory&) = delete;

    private:
        std::optional<QString> m_previous;
    };
};

} // namespace orlamo::util
