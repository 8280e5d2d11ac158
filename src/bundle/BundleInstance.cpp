#include "bundle/BundleInstance.h"

#include "bundle/ArchiveUnpacker.h"
#include "exception/DirectoryOpenError.h"
#include "util/DirectoryTree.h"
#include "util/QUrlUtils.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_bundle_BundleInstance, "orlamo.bundle.BundleInstance")

namespace bundle
{

BundleInstance::BundleInstance(QObject* worker, QUrl bundleFile, const QDir& temporaryDirectory)
    : QObject(worker)
    , m_worker(worker)
    , m_bundleFile(std::move(bundleFile))
    , m_bundleName(QFileInfo(m_bundleFile.fileName(QUrl::FullyDecoded)).completeBaseName())
    , m_workingDir(temporaryDirectory.filePath(workingDirectoryName(m_bundleName)))
    , m_sessionFile(util::QUrlUtils::fromString(m_workingDir.absoluteFilePath(SessionFileName)))
{
    const QString path = m_workingDir.absolutePath();
    // A temporary folder that could not be made leaves an empty, relative path: the folder would
    // then be emptied inside whatever the current directory is.
    if (temporaryDirectory.isRelative()) {
        throw exception::DirectoryOpenError(path, QStringLiteral("Unable to create directory path"));
    }
    // A folder left by an earlier bundle of the same name is emptied first, so that none of its
    // files can stand in for one that this bundle lacks.
    if (m_workingDir.exists() && !util::DirectoryTree::remove(path)) {
        throw exception::DirectoryOpenError(path, QStringLiteral("Unable to empty directory"));
    }
    if (!m_workingDir.mkpath(QStringLiteral("."))) {
        throw exception::DirectoryOpenError(path, QStringLiteral("Unable to create directory path"));
    }
    qCDebug(_logger_orlamo_bundle_BundleInstance) << "Opened bundle working directory" << path;
}

QUrl BundleInstance::bundleFile() const
{
    return m_bundleFile;
}

QString BundleInstance::bundleName() const
{
    return m_bundleName;
}

QDir BundleInstance::workingDir() const
{
    return m_workingDir;
}

QUrl BundleInstance::sessionFile() const
{
    return m_sessionFile;
}

void BundleInstance::unpack(const std::stop_token& stopToken, const ProgressCallback& onProgress) const
{
    ArchiveUnpacker unpacker(m_bundleFile);
    unpacker.setProgressCallback([worker = m_worker, onProgress](qint64 bytesRead, qint64 total) {
        if (worker && onProgress) {
            onProgress(bytesRead, total);
        }
    });
    unpacker.unpack(m_workingDir, stopToken);
}

QString BundleInstance::workingDirectoryName(const QString& bundleName)
{
    // Windows drops trailing dots and blanks from names, and a name made only of them would be
    // the temporary folder itself or its parent.
    QString name = bundleName;
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) {
        name.chop(1);
    }
    return name.isEmpty() ? FallbackDirectoryName : name;
}

} // namespace bundle
} // namespace orlamo
