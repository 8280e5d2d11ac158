#pragma once

#include "loaders/StringLoader.h"
#include "loaders/TextFileContents.h"

namespace orlamo
{

// Reads a whole text file into a string.
class TextLoader : public StringLoader<TextFileContents>
{
public:
    explicit TextLoader(const QString& baseDir, QStringConverter::Encoding encoding = QStringConverter::Utf8);

    using StringLoader<TextFileContents>::loadFile;

    TextFileContents parseContents(const QString& path, QTextStream& stream) const override;
};

} // namespace orlamo
