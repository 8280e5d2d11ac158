#pragma once

#include <QMetaType>
#include <QUrl>
#include <QtGlobal>

#include <atomic>
#include <compare>

namespace orlamo::media
{

// Names one metadata request end to end: replies carry the query, and a requester knows its own
// by the id. Queries compare by id alone.
class MediaMetaScannerQuery
{
    Q_GADGET
    Q_PROPERTY(qlonglong id READ id CONSTANT)
    Q_PROPERTY(QUrl url READ url CONSTANT)

public:
    inline static std::atomic<qint64> idGenerator{0};

    MediaMetaScannerQuery();
    explicit MediaMetaScannerQuery(QUrl url);

    qlonglong id() const;
    QUrl url() const;

    std::strong_ordering operator<=>(const MediaMetaScannerQuery& other) const noexcept;
    bool operator==(const MediaMetaScannerQuery& other) const noexcept;

private:
    qint64 m_id;
    QUrl m_url;
};

} // namespace orlamo::media

Q_DECLARE_METATYPE(orlamo::media::MediaMetaScannerQuery)
