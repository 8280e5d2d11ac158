#include "data/state/PlaylistState.h"

#include "core/Orlamo.h"
#include "data/session/PlaylistEntry.h"
#include "loaders/FileDiscriminator.h"
#include "util/QUrlUtils.h"

#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMetaType>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_data_state_PlaylistState, "orlamo.data.state.PlaylistState")
} // namespace orlamo

namespace orlamo::state
{

namespace
{

void registerPlaylistMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<PlaylistState*>();
        qRegisterMetaType<QPointer<PlaylistState>>();
        // The display role holds the row's entry; views that want text get its display name.
        QMetaType::registerConverter<PlaylistEntry*, QString>(
            [](PlaylistEntry* entry) { return entry != nullptr ? entry->displayName() : QString(); });
        return true;
    }();
    Q_UNUSED(registered);
}

FileDiscriminator& fileDiscriminator()
{
    Orlamo* app = Orlamo::instance();
    if (app == nullptr) {
        throw std::logic_error("there is no application object to load files with");
    }
    return app->fileLoaders().getFileDiscriminator();
}

QString describeCurrentException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Many lookups in a row; without an application object the lookups fail one by one as before.
std::optional<FileDiscriminator::Batch> openBatch(std::size_t files)
{
    if (Orlamo::instance() == nullptr) {
        return std::nullopt;
    }
    return std::optional<FileDiscriminator::Batch>(std::in_place, fileDiscriminator(), static_cast<qsizetype>(files));
}

// One file's entries; a file whose loading fails (a broken MIME mapping included) gives none and
// a warning, so that the other files of the same request still load.
PlaylistEntryList entriesForFile(const QUrl& fileUrl)
{
    try {
        return fileDiscriminator().getPlaylistEntriesForFile(fileUrl);
    } catch (...) {
        qCWarning(_logger_orlamo_data_state_PlaylistState)
            << "Skipping file" << fileUrl << "because loading it failed:" << describeCurrentException();
    }
    return {};
}

// The URL is the record's text as the discrimination reads it (QUrlUtils::fromString).
PlaylistEntryList entriesForSessionEntry(const std::string& url, const QUrl& resolved)
{
    try {
        return fileDiscriminator().getPlaylistEntriesForFile(resolved);
    } catch (...) {
        qCWarning(_logger_orlamo_data_state_PlaylistState)
            << "Skipping session playlist entry" << QString::fromStdString(url)
            << "because loading it failed:" << describeCurrentException();
    }
    return {};
}

// Runs work(first, last) over the items 0..count in consecutive parts, on up to eight threads
// for long lists (this one included), each converting against a copy of this thread's working
// directory. The converted values are only read and written per item.
template <typename Work>
void convertInParts(qsizetype count, const Work& work)
{
    constexpr qsizetype ItemsPerThread = 512;
    const qsizetype threads = std::clamp<qsizetype>(count / ItemsPerThread, 1, 8);
    if (threads == 1) {
        work(0, count);
        return;
    }
    const QString directory = util::QUrlUtils::workingDirectory();
    const auto part = [&work, &directory](qsizetype first, qsizetype last) {
        const util::QUrlUtils::ThreadWorkingDirectory against(directory);
        work(first, last);
    };
    std::vector<std::jthread> workers;
    for (qsizetype t = 1; t < threads; ++t) {
        workers.emplace_back(part, count * t / threads, count * (t + 1) / threads);
    }
    part(0, count / threads);
}

// The record's URL texts as the discrimination reads them (QUrlUtils::fromString). Most need no
// look at the disk, but the conversion is still a good part of loading an entry.
QList<QUrl> resolveRecordUrls(const std::vector<session::PlaylistEntry>& items)
{
    QList<QUrl> urls(static_cast<qsizetype>(items.size()));
    QUrl* const resolved = urls.data();
    convertInParts(urls.size(), [&items, resolved](qsizetype first, qsizetype last) {
        for (qsizetype i = first; i < last; ++i) {
            resolved[i] = util::QUrlUtils::fromString(items[static_cast<std::size_t>(i)].url());
        }
    });
    return urls;
}

// Fewer pending entries than this are left to die one by one.
constexpr qsizetype MinReleaseBatch = 256;

int digitsOf(int number)
{
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

PlaylistState::PlaylistState(QObject* parent)
    : QAbstractListModel(parent)
    , m_options(new PlaylistOptions(this))
    , m_history(new PlayHistoryState(this))
{
    registerPlaylistMetaTypes();
    connect(this, &PlaylistState::countChanged, this, &PlaylistState::calculateOrderOfMagnitude);
}

PlaylistState::~PlaylistState()
{
    // The entries die after this, as children; a number read on the way must not ask here.
    for (const QPointer<PlaylistEntry>& entry : std::as_const(m_entries)) {
        if (entry) {
            entry->m_playlist = nullptr;
        }
    }
}

int PlaylistState::rowCount(const QModelIndex& /*parent*/) const
{
    return count();
}

QVariant PlaylistState::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    return displayDataAt(index.row());
}

QVariant PlaylistState::headerData(int /*section*/, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return tr("Entries");
    }
    return {};
}

Qt::ItemFlags PlaylistState::flags(const QModelIndex& index) const
{
    // The root is no item; item views expect no flags there.
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

const PlaylistEntryList& PlaylistState::entries() const
{
    return m_entries;
}

const QVariantList& PlaylistState::entriesAsVariants() const
{
    if (!m_entryVariantsBuilt) {
        m_entryVariants.reserve(m_entries.capacity());
        for (const QPointer<PlaylistEntry>& entry : m_entries) {
            m_entryVariants.append(QVariant::fromValue(entry.data()));
        }
        m_entryVariantsBuilt = true;
    }
    return m_entryVariants;
}

QVariant PlaylistState::displayDataAt(int row) const
{
    if (row < 0 || row >= m_entries.size()) {
        return {};
    }
    return m_entryVariantsBuilt ? m_entryVariants.at(row) : QVariant::fromValue(m_entries.at(row).data());
}

int PlaylistState::count() const
{
    return static_cast<int>(m_entries.size());
}

int PlaylistState::selectedIndex() const
{
    return m_selectedIndex;
}

int PlaylistState::playingIndex() const
{
    return m_playingIndex;
}

int PlaylistState::dropTargetRow() const
{
    return m_dropTargetRow;
}

int PlaylistState::orderOfMagnitude() const
{
    return m_orderOfMagnitude;
}

PlaylistEntry* PlaylistState::playingEntry() const
{
    if (m_playingIndex < 0 || m_playingIndex >= count()) {
        return nullptr;
    }
    return m_entries.at(m_playingIndex).data();
}

PlaylistOptions* PlaylistState::options() const
{
    return m_options.data();
}

PlayHistoryState* PlaylistState::history() const
{
    return m_history.data();
}

void PlaylistState::setSelectedIndex(int newSelectedIndex)
{
    newSelectedIndex = std::min(newSelectedIndex, count() - 1);
    if (newSelectedIndex == m_selectedIndex) {
        return;
    }
    m_selectedIndex = newSelectedIndex;
    Q_EMIT selectedIndexChanged(m_selectedIndex);
}

void PlaylistState::setPlayingIndex(int newPlayingIndex)
{
    // No lower limit: any negative index means that nothing plays.
    newPlayingIndex = std::min(newPlayingIndex, count() - 1);
    if (newPlayingIndex == m_playingIndex) {
        return;
    }
    m_playingIndex = newPlayingIndex;
    Q_EMIT playingIndexChanged(m_playingIndex);
    Q_EMIT playingEntryChanged(playingEntry());
}

void PlaylistState::clearPlayingIndex()
{
    if (m_playingIndex == -1) {
        return;
    }
    m_playingIndex = -1;
    Q_EMIT playingIndexChanged(-1);
    Q_EMIT playingEntryChanged(nullptr);
}

void PlaylistState::clearAndSetPlayingIndex(int newPlayingIndex)
{
    clearPlayingIndex();
    if (newPlayingIndex >= 0) {
        setPlayingIndex(newPlayingIndex);
    }
}

void PlaylistState::setDropTargetRow(int newDropTargetRow)
{
    // The row after the last one is a valid place to drop.
    newDropTargetRow = std::min(newDropTargetRow, count());
    if (newDropTargetRow == m_dropTargetRow) {
        return;
    }
    m_dropTargetRow = newDropTargetRow;
    Q_EMIT dropTargetRowChanged(m_dropTargetRow);
}

void PlaylistState::calculateOrderOfMagnitude(int newCount)
{
    const int width = newCount >= 1 ? digitsOf(newCount) : 1;
    if (width == m_orderOfMagnitude) {
        return;
    }
    m_orderOfMagnitude = width;
    Q_EMIT orderOfMagnitudeChanged(m_orderOfMagnitude);
}

void PlaylistState::setOptions(QPointer<PlaylistOptions> newOptions)
{
    // The playlist always keeps an options object, so a null one is not taken.
    if (newOptions == m_options || newOptions.isNull()) {
        return;
    }
    QPointer<PlaylistOptions> previous = std::exchange(m_options, newOptions);
    m_options->setParent(this);
    Q_EMIT optionsChanged(m_options.data());
    if (previous) {
        previous->deleteLater();
    }
}

void PlaylistState::reserveFor(qsizetype extra)
{
    // Grows geometrically: reserving the exact size on every single-file add would copy the whole
    // list each time.
    const qsizetype needed = m_entries.size() + extra;
    if (needed <= m_entries.capacity()) {
        return;
    }
    const qsizetype grown = std::max(needed, m_entries.capacity() * 2);
    m_entries.reserve(grown);
    if (m_entryVariantsBuilt) {
        m_entryVariants.reserve(grown);
    }
}

void PlaylistState::adopt(PlaylistEntry* entry, int row)
{
    m_entries[row] = entry;
    if (m_entryVariantsBuilt) {
        m_entryVariants[row] = QVariant::fromValue(entry);
    }
    entry->setParent(this);
    entry->m_playlist = this;
    entry->setTrackNumber(row + 1);
}

void PlaylistState::letGo(PlaylistEntry* entry, int row)
{
    // Leaves with the number of the row it had, as it would have had it at every moment.
    m_watched.remove(entry);
    if (entry->m_trackNumber != row + 1 && !entry->isTrackNumberWatched()) {
        entry->m_trackNumber = row + 1;
        entry->m_jsonCache.clear();
    }
    entry->m_playlist = nullptr;
}

void PlaylistState::settleTrackNumber(const PlaylistEntry* entry)
{
    const qsizetype stored = qsizetype(entry->m_trackNumber) - 1;
    const qsizetype rows = m_entries.size();
    if (stored >= 0 && stored < rows && m_entries.at(stored).data() == entry) {
        return;
    }
    // A few rows inserted or removed above it: look near the row it had.
    constexpr qsizetype Nearby = 64;
    if (stored >= -Nearby && stored < rows + Nearby) {
        const qsizetype last = std::min(rows, stored + Nearby + 1);
        for (qsizetype row = std::max<qsizetype>(0, stored - Nearby); row < last; ++row) {
            if (m_entries.at(row).data() == entry) {
                entry->m_trackNumber = static_cast<int>(row + 1);
                entry->m_jsonCache.clear();
                return;
            }
        }
    }
    renumberStaleRows();
}

void PlaylistState::renumberStaleRows()
{
    // Nobody receives these numbers (the watched ones are always right), so they change silently.
    const int rows = count();
    for (int row = m_numberedRows; row < rows; ++row) {
        PlaylistEntry* entry = m_entries.at(row).data();
        if (entry != nullptr && entry->m_trackNumber != row + 1) {
            entry->m_trackNumber = row + 1;
            entry->m_jsonCache.clear();
        }
    }
    m_numberedRows = rows;
}

void PlaylistState::watchTrackNumber(PlaylistEntry* entry)
{
    settleTrackNumber(entry);
    m_watched.insert(entry, entry);
}

void PlaylistState::watchNewEntries(int first, int added)
{
    for (int row = first; row < first + added; ++row) {
        PlaylistEntry* entry = m_entries.at(row).data();
        if (entry != nullptr && entry->isTrackNumberWatched()) {
            m_watched.insert(entry, entry);
        }
    }
}

void PlaylistState::renumberWatched(int delta)
{
    std::vector<std::pair<int, PlaylistEntry*>> moved;
    const qsizetype rows = m_entries.size();
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        PlaylistEntry* entry = it.value().data();
        if (entry == nullptr || entry->m_playlist != this || !entry->isTrackNumberWatched()) {
            it = m_watched.erase(it);
            continue;
        }
        ++it;
        const qsizetype row = qsizetype(entry->m_trackNumber) - 1;
        if (row >= 0 && row < rows && m_entries.at(row).data() == entry) {
            continue; // in front of the change, or new and numbered already
        }
        qsizetype now = row + delta;
        if (now < 0 || now >= rows || m_entries.at(now).data() != entry) {
            now = m_entries.indexOf(QPointer<PlaylistEntry>(entry));
        }
        if (now >= 0) {
            moved.emplace_back(static_cast<int>(now), entry);
        }
    }
    // In row order, as a renumbering of the rows would tell them.
    std::sort(moved.begin(), moved.end());
    for (const auto& [row, entry] : moved) {
        entry->setTrackNumber(row + 1);
    }
}

void PlaylistState::markRenumbered(int row, int fresh)
{
    // Rows before the change keep their numbers; so do the rows just numbered when nothing
    // before them was out of date.
    if (m_numberedRows >= row) {
        m_numberedRows = row + fresh;
    }
}

void PlaylistState::announceStructureChanged()
{
    // Building the list for nobody would cost a pass over every row.
    static const QMetaMethod entriesSignal = QMetaMethod::fromSignal(&PlaylistState::entriesChanged);
    if (isSignalConnected(entriesSignal)) {
        Q_EMIT entriesChanged(entriesAsVariants());
    }
    Q_EMIT countChanged(count());
}

void PlaylistState::shiftPlayingIndexUp(PlaylistEntry* playing)
{
    ++m_playingIndex;
    Q_EMIT playingIndexChanged(m_playingIndex);
    Q_EMIT playingEntryChanged(playing);
}

void PlaylistState::detachChildren(const QSet<const QObject*>& leaving)
{
    // Qt finds a child in its parent's list by a scan from the front and closes the gap behind it,
    // so every entry that dies as a child of a long playlist costs time in proportion to its
    // length. Taking every child out from the front (constant time each) and putting back those
    // that stay, in their order, is one pass; the entries that leave then die without a parent.
    const QObjectList ordered = children();
    for (QObject* child : ordered) {
        child->setParent(nullptr);
    }
    for (QObject* child : ordered) {
        if (!leaving.contains(child)) {
            child->setParent(this);
        }
    }
}

void PlaylistState::release(PlaylistEntry* entry)
{
    entry->deleteLater();
    m_releasing.append(entry);
    // A pass over the children list pays off once a good part of it is waiting to die, as when
    // many entries are removed in one go; single removals leave it to Qt.
    const auto batch = [this] { return std::max<qsizetype>(MinReleaseBatch, children().size() / 4); };
    if (m_releasing.size() < batch()) {
        return;
    }
    m_releasing.removeIf([](const QPointer<PlaylistEntry>& pending) { return pending.isNull(); });
    if (m_releasing.size() < batch()) {
        return;
    }
    QSet<const QObject*> leaving;
    leaving.reserve(m_releasing.size());
    for (const QPointer<PlaylistEntry>& pending : std::as_const(m_releasing)) {
        leaving.insert(pending.data());
    }
    m_releasing.clear();
    detachChildren(leaving);
}

void PlaylistState::addEntry(int atIndex, QPointer<PlaylistEntry>&& entry)
{
    if (entry.isNull()) {
        return;
    }
    const int row = std::clamp(atIndex, 0, count());
    PlaylistEntry* playing = playingEntry();
    reserveFor(1);
    beginInsertRows(QModelIndex(), row, row);
    if (m_entryVariantsBuilt) {
        m_entryVariants.insert(row, QVariant::fromValue(entry.data()));
    }
    m_entries.insert(row, entry);
    entry->setParent(this);
    entry->m_playlist = this;
    if (m_selectedIndex >= row) {
        ++m_selectedIndex;
        Q_EMIT selectedIndexChanged(m_selectedIndex);
    }
    if (m_playingIndex >= row) {
        shiftPlayingIndexUp(playing);
    }
    endInsertRows();
    announceStructureChanged();
    entry->setTrackNumber(row + 1);
    renumberWatched(1);
    watchNewEntries(row, 1);
    markRenumbered(row, row + 1 == count() ? 1 : 0);
    Q_EMIT dataChanged(index(row), index(count() - 1));
}

void PlaylistState::addEntry(QPointer<PlaylistEntry>&& entry)
{
    if (entry.isNull()) {
        return;
    }
    const int row = count();
    reserveFor(1);
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(nullptr);
    if (m_entryVariantsBuilt) {
        m_entryVariants.append(QVariant());
    }
    adopt(entry.data(), row);
    endInsertRows();
    announceStructureChanged();
    watchNewEntries(row, 1);
    markRenumbered(row, 1);
}

void PlaylistState::moveEntriesFrom(PlaylistEntryList& list)
{
    // Appending is inserting at the end: nothing follows, so no index moves and nothing is renumbered.
    insertBatch(list, count());
}

void PlaylistState::moveEntriesFrom(PlaylistEntryList& list, int atIndex)
{
    insertBatch(list, atIndex);
}

int PlaylistState::insertBatch(PlaylistEntryList& list, int atIndex)
{
    PlaylistEntryList live;
    live.reserve(list.size());
    for (const QPointer<PlaylistEntry>& entry : std::as_const(list)) {
        if (!entry.isNull()) {
            live.append(entry);
        }
    }
    list.clear();
    const int added = static_cast<int>(live.size());
    if (added == 0) {
        return 0;
    }

    const int first = std::clamp(atIndex, 0, count());
    PlaylistEntry* playing = playingEntry();
    reserveFor(added);
    beginInsertRows(QModelIndex(), first, first + added - 1);
    // One block move for the whole batch instead of one per entry.
    m_entries.insert(first, added, nullptr);
    if (m_entryVariantsBuilt) {
        m_entryVariants.insert(first, added, QVariant());
    }
    for (int offset = 0; offset < added; ++offset) {
        adopt(live.at(offset).data(), first + offset);
    }
    // The selection and the playing row step down once per inserted entry in front of them.
    for (int row = first; row < first + added; ++row) {
        if (m_selectedIndex >= row) {
            ++m_selectedIndex;
            Q_EMIT selectedIndexChanged(m_selectedIndex);
        }
        if (m_playingIndex >= row) {
            shiftPlayingIndexUp(playing);
        }
    }
    endInsertRows();
    announceStructureChanged();

    const int after = first + added;
    const bool followed = after < count();
    if (followed) {
        renumberWatched(added);
    }
    watchNewEntries(first, added);
    markRenumbered(first, followed ? 0 : added);
    if (followed) {
        Q_EMIT dataChanged(index(after), index(count() - 1));
    }
    return added;
}

void PlaylistState::addFile(const QUrl& fileUrl)
{
    PlaylistEntryList list = entriesForFile(fileUrl);
    if (list.isEmpty()) {
        return;
    }
    if (m_selectedIndex < 0) {
        moveEntriesFrom(list);
    } else {
        // In front of the selected entry, which the selection follows down.
        moveEntriesFrom(list, m_selectedIndex);
    }
}

void PlaylistState::addFiles(int atIndex, const QList<QUrl>& fileUrls)
{
    const std::optional<FileDiscriminator::Batch> batch = openBatch(fileUrls.size());
    if (batch) {
        fileDiscriminator().lookAhead(fileUrls);
    }
    reserveFor(fileUrls.size());
    int row = std::clamp(atIndex, 0, count());
    for (const QUrl& fileUrl : fileUrls) {
        PlaylistEntryList list = entriesForFile(fileUrl);
        row += insertBatch(list, row);
    }
}

void PlaylistState::addFromEntryJson(int atIndex, const QString& entryJson)
{
    // The text comes with a drop and may come from any program.
    PlaylistEntry* entry = nullptr;
    try {
        entry = PlaylistEntry::fromJSON(this, entryJson);
    } catch (...) {
        qCWarning(_logger_orlamo_data_state_PlaylistState)
            << "Refusing dropped playlist entry because its record cannot be read:" << describeCurrentException();
        return;
    }
    addEntry(atIndex, QPointer<PlaylistEntry>(entry));
}

bool PlaylistState::removeEntry(int row)
{
    if (row < 0 || row >= count()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    const QPointer<PlaylistEntry> removed = m_entries.takeAt(row);
    if (m_entryVariantsBuilt) {
        m_entryVariants.removeAt(row);
    }
    if (removed) {
        letGo(removed.data(), row);
        release(removed.data());
    }
    if (m_selectedIndex == row) {
        m_selectedIndex = -1;
        Q_EMIT selectedIndexChanged(m_selectedIndex);
    } else if (m_selectedIndex > row) {
        --m_selectedIndex;
        Q_EMIT selectedIndexChanged(m_selectedIndex);
    }
    if (m_playingIndex == row) {
        setPlayingIndex(-1);
    } else if (m_playingIndex > row) {
        setPlayingIndex(m_playingIndex - 1);
    }
    endRemoveRows();
    announceStructureChanged();
    markRenumbered(row, 0);
    if (row < count()) {
        renumberWatched(-1);
        Q_EMIT dataChanged(index(row), index(count() - 1));
    }
    return true;
}

void PlaylistState::clearAll()
{
    beginResetModel();
    QSet<const QObject*> leaving;
    leaving.reserve(m_entries.size() + m_releasing.size());
    for (int row = 0; row < count(); ++row) {
        if (PlaylistEntry* entry = m_entries.at(row).data()) {
            letGo(entry, row);
            entry->deleteLater();
            leaving.insert(entry);
        }
    }
    m_watched.clear();
    m_numberedRows = 0;
    for (const QPointer<PlaylistEntry>& pending : std::as_const(m_releasing)) {
        if (pending) {
            leaving.insert(pending.data());
        }
    }
    m_releasing.clear();
    if (!leaving.isEmpty()) {
        detachChildren(leaving);
    }
    // Fresh lists give the memory of a long playlist back.
    m_entries = PlaylistEntryList();
    m_entryVariants = QVariantList();
    m_entryVariantsBuilt = false;
    if (m_history) {
        m_history->clearAll();
    }
    if (m_selectedIndex != -1) {
        m_selectedIndex = -1;
        Q_EMIT selectedIndexChanged(m_selectedIndex);
    }
    setPlayingIndex(-1);
    endResetModel();
    announceStructureChanged();
}

void PlaylistState::loadSession(const session::Player& record)
{
    if (m_options) {
        m_options->loadSession(record);
    }
    Q_EMIT optionsChanged(m_options.data());
    clearAll();
    const std::optional<FileDiscriminator::Batch> batch = openBatch(record.playlist().size());
    const QList<QUrl> urls = resolveRecordUrls(record.playlist());
    if (batch) {
        fileDiscriminator().lookAhead(urls);
    }
    qsizetype index = 0;
    for (const session::PlaylistEntry& item : record.playlist()) {
        PlaylistEntryList list = entriesForSessionEntry(item.url(), urls.at(index++));
        // The record keeps its loop count within 0..2147483647.
        const int loops = static_cast<int>(
            std::clamp<std::int64_t>(item.loops().value_or(0), 0, std::numeric_limits<int>::max()));
        for (const QPointer<PlaylistEntry>& entry : std::as_const(list)) {
            if (entry) {
                entry->setLoops(loops);
            }
        }
        moveEntriesFrom(list);
    }
}

void PlaylistState::saveSession(session::Player* record)
{
    if (m_options) {
        m_options->saveSession(record);
    }
    // Read here, converted into the record's texts (a good part of saving an entry) in parts.
    QList<QUrl> urls;
    std::vector<session::PlaylistEntry> items;
    urls.reserve(m_entries.size());
    items.reserve(static_cast<std::size_t>(m_entries.size()));
    for (const QPointer<PlaylistEntry>& entry : std::as_const(m_entries)) {
        if (entry.isNull()) {
            continue;
        }
        urls.append(entry->url());
        session::PlaylistEntry& item = items.emplace_back();
        // The record's setter checks the count against its limits under the name "loops".
        item.loops(std::int64_t{entry->loops()});
    }
    convertInParts(urls.size(), [&urls, &items](qsizetype first, qsizetype last) {
        for (qsizetype i = first; i < last; ++i) {
            items[static_cast<std::size_t>(i)].url(util::QUrlUtils::toFriendlyString(urls.at(i)).toStdString());
        }
    });
    record->playlist(std::move(items));
}

void PlaylistState::copyToClone(PlaylistState* target) const
{
    if (target == nullptr) {
        return;
    }
    if (m_options) {
        target->setOptions(m_options->clone(target));
    }
    // Filled directly: nothing observes the fresh playlist yet.
    target->reserveFor(m_entries.size());
    for (const QPointer<PlaylistEntry>& entry : m_entries) {
        if (entry.isNull()) {
            continue;
        }
        const QPointer<PlaylistEntry> copy = entry->clone(target);
        copy->m_playlist = target;
        target->m_entries.append(copy);
    }
    target->m_numberedRows = 0;
    target->m_entryVariants = QVariantList();
    target->m_entryVariantsBuilt = false;
    target->calculateOrderOfMagnitude(target->count());
}

} // namespace orlamo::state
