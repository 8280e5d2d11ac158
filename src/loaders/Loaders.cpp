/*
 * Builds the text, font and M3U loaders over one base directory and hands out references to them,
 * which stay valid only while this set lives.
 */
#include "loaders/Loaders.h"

#include <QDir>
#include <QLoggingCategory>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_loaders_Loaders, "orlamo.loaders.Loaders")

Loaders::Loaders()
    : Loaders(QStringLiteral(":/"))
{
}

// A base of ":/" puts the fonts under ":/font"; the other two loaders take the base unchanged.
Loaders::Loaders(const QString& baseDir)
    : m_textLoader(baseDir, QStringConverter::Utf8)
    , m_fontLoader(QDir(baseDir).filePath(QStringLiteral("font")))
    , m_m3uLoader(m_fileDiscriminator, baseDir)
{
}

Loaders::~Loaders() = default;

FileDiscriminator& Loaders::getFileDiscriminator()
{
    return m_fileDiscriminator;
}

const TextLoader& Loaders::getTextLoader() const
{
    return m_textLoader;
}

const FontLoader& Loaders::getFontLoader() const
{
    return m_fontLoader;
}

const M3ULoader& Loaders::getM3ULoader() const
{
    return m_m3uLoader;
}

} // namespace orlamo
