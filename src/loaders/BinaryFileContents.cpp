/*
 * Moves path and bytes into the members; the getters return references, which are valid only as
 * long as the object lives.
 */
#include "loaders/BinaryFileContents.h"

#include <utility>

namespace orlamo
{

BinaryFileContents::BinaryFileContents(QString path, QByteArray contents)
    : m_path(std::move(path))
    , m_contents(std::move(contents))
{
}

const QString& BinaryFileContents::getPath() const
{
    return m_path;
}

const QByteArray& BinaryFileContents::getContents() const
{
    return m_contents;
}

} // namespace orlamo
