#pragma once

#include "core/StringUtil.h"

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <stop_token>

namespace orlamo::bundle
{

// One opened bundle: the archive and the folder it is extracted into. Nothing changes after
// construction, so the accessors are safe from any thread.
class BundleInstance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("BundleInstance objects should only be accessed through BundleManager")

    Q_PROPERTY(QUrl bundleFile READ bundleFile CONSTANT)
    Q_PROPERTY(QString bundleName READ bundleName CONSTANT)
    Q_PROPERTY(QDir workingDir READ workingDir CONSTANT)
    Q_PROPERTY(QUrl sessionFile READ sessionFile CONSTANT)

public:
    // Bytes of the bundle file read so far, and its size.
    using ProgressCallback = std::function<void(qint64 bytesRead, qint64 total)>;

    inline static const QString SessionFileName = StringUtil::safeStaticString("Session.orlamo");
    // Folder name used when the bundle's name leaves nothing usable.
    inline static const QString FallbackDirectoryName = StringUtil::safeStaticString("bundle");

    // The worker that opens the bundle becomes its parent; progress reaches it only while it exists.
    BundleInstance(QObject* worker, QUrl bundleFile, const QDir& temporaryDirectory);

    QUrl bundleFile() const;
    QString bundleName() const;
    QDir workingDir() const;
    QUrl sessionFile() const;

    // Extracts the bundle into the working directory; throws the unpacker's exceptions.
    void unpack(const std::stop_token& stopToken, const ProgressCallback& onProgress = {}) const;

    // A single folder name for the bundle name that can never be empty, "." or "..".
    static QString workingDirectoryName(const QString& bundleName);

private:
    QPointer<QObject> m_worker;
    QUrl m_bundleFile;
    QString m_bundleName;
    QDir m_workingDir;
    QUrl m_sessionFile;
};

} // namespace orlamo::bundle
