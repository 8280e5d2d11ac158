#pragma once

#include <QByteArray>
#include <QString>

namespace orlamo
{

// A file read as bytes: the path it was opened under and everything it held.
class BinaryFileContents
{
public:
    BinaryFileContents(QString path, QByteArray contents);

    const QString& getPath() const;
    const QByteArray& getContents() const;

private:
    QString m_path;
    QByteArray m_contents;
};

} // namespace orlamo
