#include "util/QUrlUtils.h"

#include "core/Orlamo.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <exception>
#include <utility>

namespace orlamo::util
{

Q_LOGGING_CATEGORY(_logger_orlamo_util_QUrlUtils, "orlamo.util.QUrlUtils")

namespace
{
thread_local std::optional<QString> threadWorkingDirectory;
}

QUrlUtils::ThreadWorkingDirectory::ThreadWorkingDirectory(QString directory)
    : m_previous(std::exchange(threadWorkingDirectory, std::move(directory)))
{
}

QUrlUtils::ThreadWorkingDirectory::~ThreadWorkingDirectory()
{
    threadWorkingDirectory = std::move(m_previous);
}

QString QUrlUtils::workingDirectory()
{
    if (threadWorkingDirectory) {
        return *threadWorkingDirectory;
    }
    if (const Orlamo* app = Orlamo::instance()) {
        return app->workingDirectory();
    }
    return QDir::currentPath();
}

namespace
{

// Text that can only be read as a path: no scheme, drive or IPv6 address (all need a colon), no
// white space around it.
bool isPlainPath(const QString& text)
{
    return !text.isEmpty() && !text.contains(u':') && !text.front().isSpace() && !text.back().isSpace();
}

} // namespace

QUrl QUrlUtils::fromString(const QString& text)
{
    const QString directory = workingDirectory();
    // The full resolution looks for an existing file first, because that decides between the
    // readings of text that could also be a URL, and between the cleaned and the given form of an
    // absolute path. A plain relative path is the file under the working directory either way, and
    // so is an absolute path that is clean already, so the look at the disk is spared for them.
    if (!directory.isEmpty() && isPlainPath(text)) {
        const QString resolved = QFileInfo(QDir(directory), text).absoluteFilePath();
        if (QDir::isRelativePath(text) || resolved == text) {
            return QUrl::fromLocalFile(resolved);
        }
    }
    return QUrl::fromUserInput(text, directory, QUrl::AssumeLocalFile);
}

QUrl QUrlUtils::fromString(const std::string& text)
{
    return fromString(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QString QUrlUtils::toString(const QUrl& url)
{
    if (url.isLocalFile()) {
        return QDir(workingDirectory()).absoluteFilePath(url.toLocalFile());
    }
    return url.toString(QUrl::FullyEncoded | QUrl::NormalizePathSegments | QUrl::PreferLocalFile);
}

QString QUrlUtils::toFriendlyString(const QUrl& url)
{
    if (!url.isLocalFile()) {
        return toString(url);
    }
    const QString path = url.toLocalFile();
    if (QDir::isRelativePath(path)) {
        return path;
    }
    const QDir directory(workingDirectory());
    if (!directory.isRoot() && path.startsWith(directory.absolutePath(), Qt::CaseSensitive)) {
        return directory.relativeFilePath(path);
    }
    return path;
}

QUrl QUrlUtils::safeStaticFromString(const char* text) noexcept
{
    try {
        return QUrl(QString::fromUtf8(text), QUrl::TolerantMode);
    } catch (...) {
        qCCritical(_logger_orlamo_util_QUrlUtils)
            << "QUrl constructor threw an exception during static initialization";
        std::terminate();
    }
}

QUrl QUrlUtils::safeStaticFromString(const std::string_view& text) noexcept
{
    try {
        return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::TolerantMode);
    } catch (...) {
        qCCritical(_logger_orlamo_util_QUrlUtils)
            << "QUrl constructor threw an exception during static initialization";
        std::terminate();
    }
}

} // namespace orlamo::util
