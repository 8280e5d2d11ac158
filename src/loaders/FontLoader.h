#pragma once

#include "loaders/BinaryFileContents.h"
#include "loaders/BinaryLoader.h"

#include <QDir>
#include <QList>
#include <QString>

namespace orlamo
{

// Registers font files with the application's font database. The binary base is private so that
// nobody loads arbitrary files through a font loader.
class FontLoader : private BinaryLoader<BinaryFileContents>
{
public:
    explicit FontLoader(const QString& baseDir);

    using BinaryLoader<BinaryFileContents>::getBaseDir;
    using BinaryLoader<BinaryFileContents>::setBaseDir;

    // Each returns the family names of the fonts registered, without duplicates.
    QList<QString> loadAllFontsUnderBasedir() const;
    QList<QString> loadAllFonts(const QString& directory) const;
    QList<QString> loadAllFonts(const QDir& directory) const;
    QList<QString> loadFont(const QString& path) const;
};

} // namespace orlamo
