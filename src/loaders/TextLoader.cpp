/*
 * Turns the stream that StringLoader opened and configured into a record in a single read; an
 * empty file gives empty text.
 */
#include "loaders/TextLoader.h"

namespace orlamo
{

TextLoader::TextLoader(const QString& baseDir, QStringConverter::Encoding encoding)
    : StringLoader<TextFileContents>(baseDir, encoding)
{
}

TextFileContents TextLoader::parseContents(const QString& path, QTextStream& stream) const
{
    return TextFileContents(path, stream.readAll());
}

} // namespace orlamo
