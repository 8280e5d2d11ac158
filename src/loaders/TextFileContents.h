#pragma once

#include <QString>

namespace orlamo
{

// A text file as it was read: the path it was opened under and its decoded text.
class TextFileContents
{
public:
    TextFileContents(QString path, QString contents);

    const QString& getPath() const;
    const QString& getContents() const;

private:
    QString m_path;
    QString m_contents;
};

} // namespace orlamo
