/*
 * Gives each newly built query the next number of a shared atomic counter, so two queries for the
 * same URL still differ and sort by creation.
 */
#include "media/MediaMetaScannerQuery.h"

namespace orlamo::media
{

MediaMetaScannerQuery::MediaMetaScannerQuery()
    : MediaMetaScannerQuery(QUrl())
{
}

// The first id is 1; a copy keeps its id and compares equal.
MediaMetaScannerQuery::MediaMetaScannerQuery(QUrl url)
    : m_id(++idGenerator)
    , m_url(std::move(url))
{
}

qlonglong MediaMetaScannerQuery::id() const
{
    return m_id;
}

QUrl MediaMetaScannerQuery::url() const
{
    return m_url;
}

std::strong_ordering MediaMetaScannerQuery::operator<=>(const MediaMetaScannerQuery& other) const noexcept
{
    return m_id <=> other.m_id;
}

bool MediaMetaScannerQuery::operator==(const MediaMetaScannerQuery& other) const noexcept
{
    return m_id == other.m_id;
}

} // namespace orlamo::media
