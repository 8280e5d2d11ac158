#pragma once

#include "loaders/FileDiscriminator.h"
#include "loaders/FontLoader.h"
#include "loaders/M3ULoader.h"
#include "loaders/TextLoader.h"

#include <QString>
#include <QtGlobal>

namespace orlamo
{

// One loader of each kind over one base directory. Never copied or moved: the discrimination
// points at the set's own M3U loader.
class Loaders
{
public:
    Loaders();
    explicit Loaders(const QString& baseDir);
    virtual ~Loaders();

    Q_DISABLE_COPY_MOVE(Loaders)

    FileDiscriminator& getFileDiscriminator();
    const TextLoader& getTextLoader() const;
    const FontLoader& getFontLoader() const;
    const M3ULoader& getM3ULoader() const;

private:
    // Declaration order matters: the M3U loader registers with the discrimination built before it.
    FileDiscriminator m_fileDiscriminator;
    TextLoader m_textLoader;
    FontLoader m_fontLoader;
    M3ULoader m_m3uLoader;
};

} // namespace orlamo
