/*
 * Fills in environment variables the process was started without, and owns a temporary folder
 * whose path or files they can point at. The conditional setters look the name up first and then
 * share one writer, so a value given from outside wins. The folder is removed together with the
 * handler, so the handler must outlive whatever still reads those paths.
 */
#include "core/EnvironmentHandler.h"

#include "core/QStringFormatter.h"
#include "exception/OrlamoRuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace orlamo
{

namespace
{

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

EnvironmentHandler::EnvironmentHandler()
{
    // The member's own constructor creates the folder and can report failure only through
    // isValid().
    if (!m_tempDir.isValid()) {
        throw exception::OrlamoRuntimeError(
            fmt::format("Failed to create environment temp directory: {}", m_tempDir.errorString()));
    }
}

bool EnvironmentHandler::isSet(const std::string& name)
{
    // A variable set to an empty string still counts as set, so the conditional setters leave it
    // alone.
    return QProcessEnvironment::systemEnvironment().contains(fromUtf8(name));
}

void EnvironmentHandler::setEnvironmentVariableIfUnset(const std::string& name, const std::string& value)
{
    if (!isSet(name)) {
        writeEnvironmentVariable(name, value);
    }
}

void EnvironmentHandler::writeEnvironmentVariable(const std::string& name, const std::string& value)
{
    // A failed write leaves the toolkit's own default in force, which is harmless.
    static_cast<void>(::setenv(name.c_str(), value.c_str(), 1));
}

void EnvironmentHandler::setEnvironmentVariableToTempDirIfUnset(const std::string& name)
{
    if (!isSet(name)) {
        writeEnvironmentVariable(name, m_tempDir.path().toStdString());
    }
}

void EnvironmentHandler::setEnvironmentVariableToTempFileIfUnset(const std::string& name, const QString& file)
{
    if (isSet(name)) {
        return;
    }
    // Only the bare file name is kept, so /a/x.conf and /b/x.conf would share one target.
    // QFile::copy never overwrites, so the second of them throws.
    const QString target = m_tempDir.filePath(QFileInfo(file).fileName());
    if (!QFile::copy(file, target)) {
        throw exception::OrlamoRuntimeError("Failed to copy environment file to temp directory");
    }
    // Written last, so the variable never names a file that failed to copy.
    writeEnvironmentVariable(name, target.toStdString());
}

void EnvironmentHandler::setOrAppendTempDirToPathEnvironmentVariable(const std::string& name)
{
    // Here an empty value is treated like a missing one, which avoids a leading colon. With
    // /usr/share set and /tmp/x as the folder, the result is /usr/share:/tmp/x.
    const QString current = QProcessEnvironment::systemEnvironment().value(fromUtf8(name));
    const QString value = current.isEmpty() ? m_tempDir.path() : current + QStringLiteral(":") + m_tempDir.path();
    writeEnvironmentVariable(name, value.toStdString());
}

void EnvironmentHandler::copyDirectoryToTempDir(const std::string& directory, const std::string& subfolder) const
{
    const QString target = subfolder.empty() ? m_tempDir.path() : m_tempDir.path() + QStringLiteral("/") + fromUtf8(subfolder);
    QDir targetDir(target);
    targetDir.mkpath(QStringLiteral("."));

    const QDir source(fromUtf8(directory));
    // Breadth-first, each folder once even where symbolic links form a cycle.
    std::deque<QString> folders{source.absolutePath()};
    // Canonical paths have their links resolved, so a folder reached by two routes is recognised.
    // The queue keeps the paths as walked, so that relative paths stay below the source.
    QSet<QString> seen{QFileInfo(source.absolutePath()).canonicalFilePath()};
    while (!folders.empty()) {
        const QDir folder(folders.front());
        folders.pop_front();
        const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Unsorted);
        for (const QFileInfo& file : files) {
            // For source /a and folder /a/b/c this gives b/c, and for the source itself a dot. The
            // target folder is made per file, so folders without files are not reproduced.
            const QString relativeFolder = source.relativeFilePath(folder.absolutePath());
            targetDir.mkpath(relativeFolder);
            const QString destination = QDir(targetDir.filePath(relativeFolder)).filePath(file.fileName());
            if (!QFile::copy(file.absoluteFilePath(), destination)) {
                throw exception::OrlamoRuntimeError("Failed to copy environment file to temp directory");
            }
            const QByteArray line = (QStringLiteral("Copied ") + file.absoluteFilePath() + QStringLiteral(" to ") + destination).toUtf8();
            std::fprintf(stdout, "%s\n", line.constData());
        }
        const QFileInfoList subfolders = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
        for (const QFileInfo& sub : subfolders) {
            const QString canonical = sub.canonicalFilePath();
            // The canonical path is empty for a link whose target does not exist.
            if (!canonical.isEmpty() && !seen.contains(canonical)) {
                seen.insert(canonical);
                folders.push_back(sub.absoluteFilePath());
            }
        }
    }
    std::fflush(stdout);
}

QString EnvironmentHandler::tempDirPath() const
{
    return m_tempDir.path();
}

} // namespace orlamo
