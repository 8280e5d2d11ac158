/*
 * Both strings are taken by value and moved into the record; the getters return references that
 * live no longer than it.
 */
#include "loaders/TextFileContents.h"

#include <utility>

namespace orlamo
{

TextFileContents::TextFileContents(QString path, QString contents)
    : m_path(std::move(path))
    , m_contents(std::move(contents))
{
}

const QString& TextFileContents::getPath() const
{
    return m_path;
}

const QString& TextFileContents::getContents() const
{
    return m_contents;
}

} // namespace orlamo
