/*
 * Registers font files with QFontDatabase from memory. The directory overloads all lead to the
 * QDir one, which searches recursively and passes each file to loadFont. A missing directory or
 * unusable font data ends the program through qFatal, so callers get no error to handle for these.
 */
#include "loaders/FontLoader.h"

#include "loaders/LoaderUtils.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QLoggingCategory>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_loaders_FontLoader, "orlamo.loaders.FontLoader")

FontLoader::FontLoader(const QString& baseDir)
    : BinaryLoader<BinaryFileContents>(baseDir)
{
}

QList<QString> FontLoader::loadAllFontsUnderBasedir() const
{
    return loadAllFonts(getBaseDir());
}

QList<QString> FontLoader::loadAllFonts(const QString& directory) const
{
    QDir dir(directory);
    // A relative directory is meant relative to the base directory, not to the working directory.
    if (dir.isRelative()) {
        dir.setPath(QFileInfo(getBaseDir(), directory).filePath());
    }
    return loadAllFonts(dir);
}

QList<QString> FontLoader::loadAllFonts(const QDir& directory) const
{
    if (!directory.exists()) {
        qFatal("Specified font directory does not exist: %s", directory.path().toUtf8().constData());
    }
    if (!directory.isReadable()) {
        qFatal("Specified font directory cannot be read: %s", directory.path().toUtf8().constData());
    }
    QList<QString> families;
    const QList<QFileInfo> files = LoaderUtils::searchRecursively(
        directory, {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files | QDir::Readable);
    for (const QFileInfo& file : files) {
        // Absolute, so that a relative base directory is not applied a second time.
        families.append(loadFont(file.absoluteFilePath()));
    }
    // Several files, such as the regular and bold styles, can report the same family.
    families.removeDuplicates();
    return families;
}

QList<QString> FontLoader::loadFont(const QString& path) const
{
    const BinaryFileContents contents = loadFile(path);
    const int id = QFontDatabase::addApplicationFontFromData(contents.getContents());
    // Qt returns -1 when it cannot load a font from the data.
    if (id < 0) {
        qFatal("Error loading font %s", contents.getPath().toUtf8().constData());
    }
    const QList<QString> families = QFontDatabase::applicationFontFamilies(id);
    qCDebug(_logger_orlamo_loaders_FontLoader) << "Loaded font(s) " << id << " - " << families.join(QStringLiteral(", "))
                                               << "from" << contents.getPath();
    return families;
}

} // namespace orlamo
