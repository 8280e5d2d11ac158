#include "data/state/PlaylistEntry.h"

#include "core/QStringFormatter.h"
#include "data/state/CheckConstraint.h"
#include "data/state/PlaylistEntryData.h"
#include "ui/constants/PlaylistMetadata.h"
#include "util/JsonUtils.h"

#include <QDebugStateSaver>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaMethod>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <memory>
#include <utility>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_data_state_PlaylistEntry, "orlamo.data.state.PlaylistEntry")
} // namespace orlamo

namespace orlamo::state
{

namespace
{

void registerEntryMetaTypes()
{
    // Guarded pointers to entries travel in QVariants and convert to QObject* for QML.
    static const bool registered = [] {
        qRegisterMetaType<PlaylistEntry*>();
        qRegisterMetaType<QPointer<PlaylistEntry>>();
        return true;
    }();
    Q_UNUSED(registered);
}

bool isNumber(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::Char16:
    case QMetaType::Char32:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return (type.flags() & QMetaType::IsEnumeration) != 0;
    }
}

// Values of different types are only comparable when both are numbers. Qt 6.4 also converts
// text for the comparison, which would take the text "61000" for the number 61000.
bool comparable(const QVariant& lhs, const QVariant& rhs)
{
    return lhs.metaType() == rhs.metaType() || (isNumber(lhs.metaType()) && isNumber(rhs.metaType()));
}

bool equivalent(const QVariant& lhs, const QVariant& rhs)
{
    return comparable(lhs, rhs) && QVariant::compare(lhs, rhs) == QPartialOrdering::Equivalent;
}

bool equal(const QVariantMap& lhs, const QVariantMap& rhs)
{
    if (lhs.size() != rhs.size()) {
        return false;
    }
    for (auto left = lhs.cbegin(), right = rhs.cbegin(); left != lhs.cend(); ++left, ++right) {
        if (left.key() != right.key() || !comparable(left.value(), right.value()) || left.value() != right.value()) {
            return false;
        }
    }
    return true;
}

} // namespace

PlaylistEntry::PlaylistEntry(QObject* parent, int trackNumber, QUrl url, QString displayName, QVariantMap metadata)
    : QObject(parent)
    , m_trackNumber(trackNumber)
    , m_url(std::move(url))
    , m_displayName(std::move(displayName))
    , m_metadata(std::move(metadata))
{
    registerEntryMetaTypes();
    applyDisplayNameRule();
    connectInternals();
}

PlaylistEntry::PlaylistEntry(QObject* parent, QUrl url, QString displayName, QVariantMap metadata)
    : PlaylistEntry(parent, 0, std::move(url), std::move(displayName), std::move(metadata))
{
}

PlaylistEntry::~PlaylistEntry() = default;

void PlaylistEntry::connectInternals()
{
    // The derived texts refresh before any receiver connected later (the QML bindings) runs.
    // These are the connections that the signature texts make, by method index, with the indexes
    // looked up once: a playlist builds its entries by the thousand, and parsing the signature
    // texts for every one of them was most of the cost of making an entry.
    static const std::array<std::pair<int, int>, 7> wiring = [] {
        const QMetaObject& meta = staticMetaObject;
        const auto signal = [&meta](const char* signature) { return meta.indexOfSignal(signature); };
        const auto slot = [&meta](const char* signature) { return meta.indexOfSlot(signature); };
        const int clearJson = slot("clearJsonData()");
        return std::array<std::pair<int, int>, 7>{{
            {signal("metadataChanged(QVariantMap)"), slot("onMetadataChanged(QVariantMap)")},
            {signal("urlChanged(QUrl)"), slot("onUrlChanged(QUrl)")},
            {signal("trackNumberChanged(int)"), clearJson},
            {signal("urlChanged(QUrl)"), clearJson},
            {signal("displayNameChanged(QString)"), clearJson},
            {signal("loopsChanged(int)"), clearJson},
            {signal("metadataChanged(QVariantMap)"), clearJson},
        }};
    }();
    for (const auto& [signal, slot] : wiring) {
        Q_ASSERT(signal >= 0 && slot >= 0);
        QMetaObject::connect(this, signal, this, slot);
    }
}

void PlaylistEntry::applyDisplayNameRule()
{
    // A name given by the caller survives unless it is just the file name; a derived name (without
    // its suffix) therefore survives later URL changes.
    const QString fileName = m_url.fileName(QUrl::FullyDecoded);
    if (!m_displayName.isEmpty() && m_displayName != fileName) {
        return;
    }
    setDisplayName(QFileInfo(fileName).completeBaseName());
}

int PlaylistEntry::trackNumber() const
{
    return m_trackNumber;
}

QUrl PlaylistEntry::url() const
{
    return m_url;
}

QString PlaylistEntry::displayName() const
{
    return m_displayName;
}

int PlaylistEntry::loops() const
{
    return m_loops;
}

QVariantMap PlaylistEntry::metadata() const
{
    return m_metadata;
}

QVariant PlaylistEntry::metadata(const QString& key) const
{
    return m_metadata.value(key);
}

QString PlaylistEntry::path() const
{
    if (m_pathCache.isEmpty()) {
        m_pathCache = m_url.isValid() ? m_url.toString(QUrl::PreferLocalFile | QUrl::NormalizePathSegments)
                                      : QStringLiteral("-");
    }
    return m_pathCache;
}

QString PlaylistEntry::time() const
{
    if (m_timeCache.isEmpty()) {
        bool ok = false;
        const qlonglong milliseconds = metadata(ui::PlaylistMetadata::TrackLength).toLongLong(&ok);
        if (ok) {
            m_timeCache = QString::fromStdString(fmt::format("{:%H:%M:%S}", std::chrono::seconds(milliseconds / 1000)));
        } else {
            m_timeCache = QStringLiteral("-");
        }
    }
    return m_timeCache;
}

QString PlaylistEntry::json() const
{
    if (m_jsonCache.isEmpty()) {
        PlaylistEntryData data;
        data.displayName = m_displayName.toStdString();
        data.url = m_url.toString().toStdString();
        data.trackNumber = m_trackNumber;
        CheckConstraint("loops", data.loopsConstraints, m_loops);
        data.loops = m_loops;
        for (auto it = m_metadata.cbegin(); it != m_metadata.cend(); ++it) {
            data.metadata.emplace(it.key().toStdString(), it.value().toString().toStdString());
        }
        const nlohmann::json record = data;
        // Text from QString is always valid UTF-8; replacing keeps this getter from throwing regardless.
        m_jsonCache = QString::fromStdString(record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return m_jsonCache;
}

void PlaylistEntry::copyToClone(PlaylistEntry* target) const
{
    if (target == nullptr) {
        return;
    }
    target->m_trackNumber = m_trackNumber;
    target->m_url = m_url;
    target->m_displayName = m_displayName;
    target->m_loops = m_loops;
    target->m_metadata = m_metadata;
    // Copied silently, so the target's derived texts must be computed from the copied values.
    target->m_pathCache.clear();
    target->m_timeCache.clear();
    target->m_jsonCache.clear();
}

PlaylistEntry* PlaylistEntry::fromJSON(QObject* parent, const QString& json)
{
    const QByteArray text = json.toUtf8();
    const nlohmann::json value =
        util::JsonUtils::parseStrict(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    PlaylistEntryData data;
    from_json(value, data);

    // Held by the unique pointer until it is complete, so a failure leaves no entry behind.
    auto entry = std::make_unique<PlaylistEntry>(
        parent, static_cast<int>(data.trackNumber),
        QUrl(QString::fromStdString(data.url), QUrl::TolerantMode), QString::fromStdString(data.displayName));
    entry->setLoops(static_cast<int>(data.loops));
    for (const auto& [key, metadataValue] : data.metadata) {
        entry->setMetadataValue(QString::fromStdString(key), QVariant(QString::fromStdString(metadataValue)));
    }
    return entry.release();
}

void PlaylistEntry::setMetadataValue(const QString& key, const QVariant& value)
{
    const auto existing = m_metadata.constFind(key);
    if (existing != m_metadata.cend() && equivalent(existing.value(), value)) {
        return;
    }
    m_metadata.insert(key, value);
    Q_EMIT metadataChanged(m_metadata);
}

void PlaylistEntry::setTrackNumber(int newTrackNumber)
{
    if (m_trackNumber == newTrackNumber) {
        return;
    }
    m_trackNumber = newTrackNumber;
    Q_EMIT trackNumberChanged(m_trackNumber);
}

void PlaylistEntry::setUrl(const QUrl& newUrl)
{
    if (m_url == newUrl) {
        return;
    }
    m_url = newUrl;
    Q_EMIT urlChanged(m_url);
    applyDisplayNameRule();
}

void PlaylistEntry::setDisplayName(const QString& newDisplayName)
{
    if (m_displayName == newDisplayName) {
        return;
    }
    m_displayName = newDisplayName;
    Q_EMIT displayNameChanged(m_displayName);
}

void PlaylistEntry::setLoops(int newLoops)
{
    if (newLoops < 0 || m_loops == newLoops) {
        return;
    }
    m_loops = newLoops;
    Q_EMIT loopsChanged(m_loops);
}

void PlaylistEntry::setMetadata(const QVariantMap& newMetadata)
{
    if (equal(m_metadata, newMetadata)) {
        return;
    }
    m_metadata = newMetadata;
    Q_EMIT metadataChanged(m_metadata);
}

void PlaylistEntry::onUrlChanged(const QUrl& /*newUrl*/)
{
    m_pathCache.clear();
    Q_EMIT pathChanged(path());
}

void PlaylistEntry::onMetadataChanged(const QVariantMap& /*newMetadata*/)
{
    m_timeCache.clear();
    Q_EMIT timeChanged(time());
}

void PlaylistEntry::clearJsonData()
{
    m_jsonCache.clear();
    // With nobody to hand the new record to (an entry being built, or one that no view shows), it
    // is built when it is next read; a playlist renumbers thousands of entries at a time.
    static const QMetaMethod jsonChangedSignal = QMetaMethod::fromSignal(&PlaylistEntry::jsonChanged);
    if (isSignalConnected(jsonChangedSignal)) {
        Q_EMIT jsonChanged(json());
    }
}

QDebug operator<<(QDebug debug, const PlaylistEntry& entry)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << entry.displayName() << ": " << entry.url();
    return debug;
}

QDebug operator<<(QDebug debug, const QPointer<PlaylistEntry>& entry)
{
    if (entry.isNull()) {
        const QDebugStateSaver saver(debug);
        debug.nospace() << "nullptr";
        return debug;
    }
    return debug << *entry;
}

} // namespace orlamo::state
