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

// A relative path made of plain names only: no ".", "..", empty segment or backslash, so that
// joining it to a clean folder gives a clean path without QDir's cleaning.
bool isCleanRelativePath(QStringView path)
{
    if (path.isEmpty() || path.front() == u'/' || path.back() == u'/' || path.contains(u'\\')) {
        return false;
    }
    for (const QStringView segment : path.tokenize(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..") {
            return false;
        }
    }
    return true;
}

// The working directory as the prefix of the files under it ("/work/"), when it is an absolute,
// clean path other than the root; empty otherwise. The answer for the last folder asked about is
// kept, since thousands of entries ask about the same one.
QString cleanFolderPrefix(const QString& directory)
{
    thread_local QString lastDirectory;
    thread_local QString lastPrefix;
    if (directory != lastDirectory || lastDirectory.isNull()) {
        const bool clean = QDir::isAbsolutePath(directory) && QDir::cleanPath(directory) == directory
                           && !QDir(directory).isRoot();
        lastDirectory = directory;
        lastPrefix = clean ? directory + u'/' : QString();
    }
    return lastPrefix;
}

} // namespace

QUrl QUrlUtils::fromString(const QString& text)
{
    const QString directory = workingDirectory();
    // The same join as below without QDir and QFileInfo, which cost more than the rest of the
    // lookup of a session entry.
    if (isPlainPath(text) && isCleanRelativePath(text)) {
        const QString prefix = cleanFolderPrefix(directory);
        if (!prefix.isEmpty()) {
            return QUrl::fromLocalFile(prefix + text);
        }
    }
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
    const QString folder = workingDirectory();
    // A clean path below a clean folder is the rest of the path, as QDir would work it out.
    const QString prefix = cleanFolderPrefix(folder);
    if (!prefix.isEmpty() && path.startsWith(prefix, Qt::CaseSensitive)
        && isCleanRelativePath(QStringView(path).mid(prefix.size()))) {
        return path.mid(prefix.size());
    }
    const QDir directory(folder);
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
