#pragma once

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QString>

class QFile;

namespace orlamo
{

// File-system helpers shared by the loaders.
class LoaderUtils
{
public:
    LoaderUtils() = delete;

    // Breadth-first: the entries of dir itself first, then those of each subdirectory in the
    // order the directories were found. Each directory is walked once, so link cycles end.
    static QList<QFileInfo> searchRecursively(const QDir& dir, QDir::Filters filters);
    static QList<QFileInfo> searchRecursively(const QDir& dir, const QList<QString>& nameFilters, QDir::Filters filters);

    // Appends "." and the extension (given without its dot) when the file name has no suffix.
    static QFileInfo& appendExtensionIfNone(QFileInfo& info, const QString& extension);
    static QString appendExtensionIfNone(const QString& path, const QString& extension);

    // Opens the file named by the QFile for reading, or throws FileOpenError. Anything but a
    // regular file (or a resource) is refused without blocking: FIFOs, devices and folders would
    // otherwise hang the reader or never end.
    static void openForReading(QFile& file, QIODevice::OpenMode mode);

private:
    static QList<QFileInfo> search(const QDir& dir, const QList<QString>* nameFilters, QDir::Filters filters,
                                   qsizetype* directoriesSearched);
};

} // namespace orlamo
