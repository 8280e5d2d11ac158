/*
 * Keeps the players as rows of a list model and acts on their windows and media in bulk. New
 * players and clones both enter through appendPlayer, and countChanged then renumbers the list.
 * That number later selects a player's row in the arrange tables, so it has to be current before
 * windows are tiled. The playing and paused counts are not recomputed but stepped by signals from
 * the players, which is why players are disconnected before they are torn down. Two timers end the
 * identification of all windows and of one display independently.
 */
#include "data/state/PlayersListState.h"

#include "data/state/ArrangeAllModeMapping.h"
#include "data/state/PlayerIdData.h"
#include "data/state/PlayerWindowState.h"
#include "data/state/PlayingMediaState.h"

#include <QLoggingCategory>
#include <QQuickWindow>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_data_state_PlayersListState, "orlamo.data.state.PlayersListState")

namespace state
{

namespace
{

void registerPlayersListMetaTypes()
{
    // The static local runs the registration once per process, however many lists are created; Qt
    // refuses a second converter for the same pair of types.
    static const bool registered = [] {
        qRegisterMetaType<PlayerStateList>();
        // The display role holds the row's player; views that want text get its display name.
        QMetaType::registerConverter<PlayerState*, QString>(
            [](PlayerState* player) { return player != nullptr ? player->displayName() : QString(); });
        return true;
    }();
    Q_UNUSED(registered);
}

bool isLowerZ(const QPointer<PlayerState>& a, const QPointer<PlayerState>& b)
{
    return !a.isNull() && !b.isNull() && a->window() != nullptr && b->window() != nullptr &&
           a->window()->z() < b->window()->z();
}

auto onDisplay(qsizetype displayIndex)
{
    // The index is captured by value, so the predicate stays valid after the member it came from
    // changes. A player it accepts is known to have a window, so callers use window() without a
    // check of their own.
    return [displayIndex](const QPointer<PlayerState>& player) {
        return !player.isNull() && player->window() != nullptr && player->window()->displayIndex() == displayIndex;
    };
}

} // namespace

PlayersListState::PlayersListState(QObject* parent)
    : QAbstractListModel(parent)
    , m_identifyAllWindowsTimer(new QTimer(this))
    , m_identifyWindowsOnDisplayTimer(new QTimer(this))
{
    registerPlayersListMetaTypes();
    m_identifyAllWindowsTimer->setSingleShot(true);
    m_identifyWindowsOnDisplayTimer->setSingleShot(true);
    // Connected first, in the constructor: direct connections run in the order they were made, so
    // later listeners of countChanged already find the new numbers.
    connect(this, &PlayersListState::countChanged, this, &PlayersListState::onCountChangedReindexPlayers);
    connect(m_identifyAllWindowsTimer.data(), &QTimer::timeout, this, &PlayersListState::onIdentifyAllWindowsTimeout);
    connect(m_identifyWindowsOnDisplayTimer.data(), &QTimer::timeout, this,
            &PlayersListState::onIdentifyWindowsOnDisplayTimeout);
}

int PlayersListState::rowCount(const QModelIndex& /*parent*/) const
{
    return count();
}

QVariant PlayersListState::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1 and is turned away here too; displayDataAt does no check of its
    // own.
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    return displayDataAt(index.row());
}

Qt::ItemFlags PlayersListState::flags(const QModelIndex& index) const
{
    // The root is no item; item views expect no flags there.
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant PlayersListState::displayDataAt(int row) const
{
    // If the player was destroyed elsewhere, the variant holds a null pointer, which the
    // registered converter turns into empty text.
    return QVariant::fromValue(m_players.at(row).data());
}

int PlayersListState::count() const
{
    return static_cast<int>(m_players.size());
}

int PlayersListState::playingCount() const
{
    return m_playingCount;
}

int PlayersListState::pausedCount() const
{
    return m_pausedCount;
}

bool PlayersListState::identifyAllWindows() const
{
    return m_identifyAllWindows;
}

qsizetype PlayersListState::identifyWindowsOnDisplay() const
{
    return m_identifyWindowsOnDisplay;
}

const PlayerStateList& PlayersListState::players() const
{
    return m_players;
}

PlayerState* PlayersListState::getPlayerById(qlonglong id) const
{
    // Searches from the front and skips entries whose player is gone. An unknown id gives null,
    // which callers must expect.
    for (const QPointer<PlayerState>& player : m_players) {
        if (!player.isNull() && player->id() == id) {
            return player.data();
        }
    }
    return nullptr;
}

PlayerState* PlayersListState::getPlayerByIdJson(const QString& json) const
{
    // The record's reader turns anything unreadable into nothing, with a warning of its own.
    const std::optional<PlayerIdData> record = PlayerIdData::fromJson(json);
    // Null can mean unreadable text or a readable id that no player has.
    return record ? getPlayerById(record->id) : nullptr;
}

qlonglong PlayersListState::addPlayer()
{
    return addPlayer(nullptr);
}

qlonglong PlayersListState::addPlayer(const session::Player* record)
{
    const int row = count();
    // Opens the insertion that appendPlayer closes, so nothing may return in between. With three
    // players the new row is 3, right after the last one.
    beginInsertRows(QModelIndex(), row, row);
    return appendPlayer(new PlayerState(this), record);
}

qlonglong PlayersListState::clonePlayerById(qlonglong id)
{
    const PlayerState* source = getPlayerById(id);
    // Checked before beginInsertRows, because an insertion once opened has to be completed.
    if (source == nullptr) {
        return -1;
    }
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    return appendPlayer(source->clone(this).data(), nullptr);
}

qlonglong PlayersListState::appendPlayer(PlayerState* player, const session::Player* record)
{
    m_players.append(player);
    // Connected before the session is loaded, so that playback changes made by the load are
    // counted.
    connectCounts(player);
    if (record != nullptr) {
        player->loadSession(*record);
    }
    endInsertRows();
    // Renumbers the players before playerAdded goes out, so whoever looks up the new id finds a
    // player that already has its number.
    Q_EMIT countChanged(count());
    const qlonglong id = player->id();
    Q_EMIT playerAdded(id);
    return id;
}

bool PlayersListState::removePlayerById(qlonglong id)
{
    PlayerState* player = getPlayerById(id);
    if (player == nullptr) {
        return false;
    }
    beginResetModel();
    // From here on the counts are adjusted by hand below. If the player stayed connected, media
    // stopping as its window closes would be subtracted a second time.
    disconnectCounts(player);
    if (const PlayingMediaState* nowPlaying = player->nowPlaying()) {
        // Paused first: a listener must never see more paused than playing players.
        if (nowPlaying->paused()) {
            --m_pausedCount;
            Q_EMIT pausedCountChanged(m_pausedCount);
        }
        if (nowPlaying->playing()) {
            --m_playingCount;
            Q_EMIT playingCountChanged(m_playingCount);
        }
    }
    closeWindowOf(player);
    // Deletion waits for the event loop, so the player can still be asked for its id while the
    // list is filtered.
    player->deleteLater();
    m_players.removeIf([id](const QPointer<PlayerState>& p) { return !p.isNull() && p->id() == id; });
    // Emitted inside the reset, so the numbers are right when views read the rows again: after
    // number 2 of three is removed, the former 3 becomes 2.
    Q_EMIT countChanged(count());
    endResetModel();
    return true;
}

void PlayersListState::clearAll()
{
    beginResetModel();
    for (const QPointer<PlayerState>& player : std::as_const(m_players)) {
        if (player.isNull()) {
            continue;
        }
        // The counts are reset below; a player that reports a change while it is being torn down
        // (its window stopping the media) must not move them any more.
        disconnectCounts(player.data());
        closeWindowOf(player.data());
        player->deleteLater();
    }
    m_players.clear();
    endResetModel();
    // Reported after the reset, when the list is already empty, and only for a count that was not
    // zero. Paused falls before playing, as in removePlayerById.
    if (m_pausedCount != 0) {
        m_pausedCount = 0;
        Q_EMIT pausedCountChanged(0);
    }
    if (m_playingCount != 0) {
        m_playingCount = 0;
        Q_EMIT playingCountChanged(0);
    }
    Q_EMIT countChanged(0);
}

void PlayersListState::connectCounts(const PlayerState* player)
{
    if (const PlayingMediaState* nowPlaying = player->nowPlaying()) {
        // Must match disconnectCounts, and run once per player: a second connection would count
        // each change twice.
        connect(nowPlaying, &PlayingMediaState::playingChanged, this, &PlayersListState::onPlayerPlayingChanged);
        connect(nowPlaying, &PlayingMediaState::pausedChanged, this, &PlayersListState::onPlayerPausedChanged);
    }
}

void PlayersListState::disconnectCounts(const PlayerState* player)
{
    if (const PlayingMediaState* nowPlaying = player->nowPlaying()) {
        disconnect(nowPlaying, &PlayingMediaState::playingChanged, this, &PlayersListState::onPlayerPlayingChanged);
        disconnect(nowPlaying, &PlayingMediaState::pausedChanged, this, &PlayersListState::onPlayerPausedChanged);
    }
}

void PlayersListState::closeWindowOf(const PlayerState* player)
{
    const PlayerWindowState* window = player->window();
    if (window == nullptr) {
        return;
    }
    if (QQuickWindow* handle = window->windowHandle()) {
        // Closed at once, but deleted only from the event loop, so that handlers of the close can
        // finish on a live window.
        handle->close();
        handle->deleteLater();
    }
}

void PlayersListState::onPlayerPlayingChanged(bool newState)
{
    // Steps by one for each signal, so the count is right only if a player signals real changes
    // and not repeated values.
    m_playingCount += newState ? 1 : -1;
    Q_EMIT playingCountChanged(m_playingCount);
}

void PlayersListState::onPlayerPausedChanged(bool newState)
{
    m_pausedCount += newState ? 1 : -1;
    Q_EMIT pausedCountChanged(m_pausedCount);
}

void PlayersListState::onCountChangedReindexPlayers()
{
    // Numbers start at 1 because tileWindows takes zero and below as having no number. Entries
    // without a player use none up: a player, a gap and another player get 1 and 2.
    int index = 1;
    for (const QPointer<PlayerState>& player : std::as_const(m_players)) {
        if (!player.isNull()) {
            player->setIndex(index);
            ++index;
        }
    }
}

void PlayersListState::playAll() const
{
    for (const QPointer<PlayerState>& player : m_players) {
        if (PlayingMediaState* nowPlaying = player.isNull() ? nullptr : player->nowPlaying()) {
            // The method is const only towards the list's own members. The players do change, and
            // their signals lead back to the slots that step the counts.
            nowPlaying->trySetPlaying(true);
            nowPlaying->trySetPaused(false);
        }
    }
}

void PlayersListState::pauseAll() const
{
    for (const QPointer<PlayerState>& player : m_players) {
        PlayingMediaState* nowPlaying = player.isNull() ? nullptr : player->nowPlaying();
        // Players that are not playing are left alone, which keeps the paused count from exceeding
        // the playing count.
        if (nowPlaying != nullptr && nowPlaying->playing()) {
            nowPlaying->trySetPaused(true);
        }
    }
}

void PlayersListState::stopAll() const
{
    for (const QPointer<PlayerState>& player : m_players) {
        if (PlayingMediaState* nowPlaying = player.isNull() ? nullptr : player->nowPlaying()) {
            // Unpaused first. With a single paused player, the other order would report none
            // playing and one paused for a moment.
            nowPlaying->trySetPaused(false);
            nowPlaying->trySetPlaying(false);
        }
    }
}

void PlayersListState::arrangeAllWindows(ui::OrlamoEnum::ArrangeAllWindowsMode mode) const
{
    // Tiling comes first because it writes the z values by which the windows are then sorted and
    // raised.
    tileWindows(mode, [](const QPointer<PlayerState>& player) { return !player.isNull(); });
    raiseWindows(getSortedByZLevel());
}

void PlayersListState::arrangeWindowsOnDisplay(ui::OrlamoEnum::ArrangeAllWindowsMode mode,
                                               qsizetype displayIndex) const
{
    tileWindows(mode, onDisplay(displayIndex));
    raiseWindows(getSortedByZLevelOnDisplay(displayIndex));
}

template <typename Filter>
void PlayersListState::tileWindows(ui::OrlamoEnum::ArrangeAllWindowsMode mode, Filter filter) const
{
    // The row comes from the player's number in the whole list, not from its rank on the display.
    const std::span<const ArrangeAllModeMapping::Row> table = ArrangeAllModeMapping::sequenceFor(mode);
    // With three players, if only number 3 is on the display, it gets the third row of the table
    // and not the first.
    for (const QPointer<PlayerState>& player : m_players) {
        if (!filter(player)) {
            continue;
        }
        PlayerWindowState* window = player->window();
        const qint64 index = player->index();
        // Players beyond the end of the table keep their place. The test for zero and below comes
        // first, as a negative number would turn into a huge one in the cast.
        if (window == nullptr || index <= 0 || static_cast<std::size_t>(index) > table.size()) {
            continue;
        }
        const auto [tile, z] = table[static_cast<std::size_t>(index - 1)];
        const auto tileMode = static_cast<ui::OrlamoEnum::ArrangeWindowMode>(tile);
        // Such a row leaves the player as it is: neither its z nor its tile is touched.
        if (tileMode == ui::OrlamoEnum::ArrangeWindowMode::Invalid) {
            continue;
        }
        // A negative z in the table means that the window keeps the one it has.
        if (z >= 0) {
            window->setZ(z);
        }
        window->requestArrangeWindow(tileMode);
    }
}

void PlayersListState::raiseWindows(const PlayerStateList& lowestFirst) const
{
    // Raised from the lowest z up, so the highest ends on top.
    for (const QPointer<PlayerState>& player : lowestFirst) {
        if (player.isNull()) {
            continue;
        }
        const PlayerWindowState* window = player->window();
        // A missing window or handle is only logged, so the remaining windows are still raised.
        if (QQuickWindow* handle = window != nullptr ? window->windowHandle() : nullptr) {
            handle->raise();
        } else {
            qCWarning(_logger_orlamo_data_state_PlayersListState)
                << "Player index" << player->index() << "has no window handle...";
        }
    }
}

PlayerStateList PlayersListState::getSortedByZLevel() const
{
    // Sorts a copy, since the order of m_players is the order of the rows and decides the numbers.
    PlayerStateList sorted = m_players;
    std::sort(sorted.begin(), sorted.end(), isLowerZ);
    return sorted;
}

PlayerStateList PlayersListState::getSortedByZLevelOnDisplay(qsizetype displayIndex) const
{
    return m_players.getCopyFilteredAndSortedBy(onDisplay(displayIndex), isLowerZ);
}

void PlayersListState::setIdentifyAllWindows(bool newIdentifyAllWindows)
{
    if (newIdentifyAllWindows == m_identifyAllWindows) {
        return;
    }
    m_identifyAllWindows = newIdentifyAllWindows;
    // Ends a running countdown on each change, so a timeout left from before cannot undo a later
    // switch by hand.
    m_identifyAllWindowsTimer->stop();
    for (const QPointer<PlayerState>& player : std::as_const(m_players)) {
        if (PlayerWindowState* window = player.isNull() ? nullptr : player->window()) {
            window->setIdentifyWindow(newIdentifyAllWindows);
        }
    }
    Q_EMIT identifyAllWindowsChanged(newIdentifyAllWindows);
}

void PlayersListState::identifyAllWindowsFor(int seconds)
{
    identifyAllWindowsFor(std::chrono::seconds(seconds));
}

void PlayersListState::identifyAllWindowsFor(std::chrono::seconds seconds)
{
    if (seconds <= std::chrono::seconds::zero()) {
        return;
    }
    if (!m_identifyAllWindows) {
        setIdentifyAllWindows(true);
    }
    // Started last because the setter stops this timer. Calling again while the windows are
    // identified only restarts the period.
    startIdentifyTimer(m_identifyAllWindowsTimer.data(), seconds);
}

void PlayersListState::onIdentifyAllWindowsTimeout()
{
    if (m_identifyAllWindows) {
        setIdentifyAllWindows(false);
    }
}

void PlayersListState::setIdentifyWindowsOnDisplay(qsizetype newIdentifyWindowsOnDisplay)
{
    if (newIdentifyWindowsOnDisplay == m_identifyWindowsOnDisplay) {
        return;
    }
    m_identifyWindowsOnDisplayTimer->stop();
    // The old display is handled while the member still names it. Going from 0 to 1 switches the
    // windows on 0 off, unless all windows are identified, and those on 1 on. A negative index
    // stands for no display.
    if (m_identifyWindowsOnDisplay >= 0) {
        // The display that was identified goes back to what the all-windows switch says.
        const auto wasIdentified = onDisplay(m_identifyWindowsOnDisplay);
        for (const QPointer<PlayerState>& player : std::as_const(m_players)) {
            if (wasIdentified(player)) {
                player->window()->setIdentifyWindow(m_identifyAllWindows);
            }
        }
    }
    m_identifyWindowsOnDisplay = newIdentifyWindowsOnDisplay;
    if (newIdentifyWindowsOnDisplay >= 0) {
        const auto identified = onDisplay(newIdentifyWindowsOnDisplay);
        for (const QPointer<PlayerState>& player : std::as_const(m_players)) {
            if (identified(player)) {
                player->window()->setIdentifyWindow(true);
            }
        }
    }
    Q_EMIT identifyWindowsOnDisplayChanged(newIdentifyWindowsOnDisplay);
}

void PlayersListState::identifyWindowsOnDisplayFor(qsizetype displayIndex, int seconds)
{
    identifyWindowsOnDisplayFor(displayIndex, std::chrono::seconds(seconds));
}

void PlayersListState::identifyWindowsOnDisplayFor(qsizetype displayIndex, std::chrono::seconds seconds)
{
    if (seconds <= std::chrono::seconds::zero()) {
        return;
    }
    // For the display already identified only the period starts afresh; another one is switched
    // over first, which stops the timer.
    if (displayIndex != m_identifyWindowsOnDisplay) {
        setIdentifyWindowsOnDisplay(displayIndex);
    }
    startIdentifyTimer(m_identifyWindowsOnDisplayTimer.data(), seconds);
}

void PlayersListState::onIdentifyWindowsOnDisplayTimeout()
{
    if (m_identifyWindowsOnDisplay != -1) {
        setIdentifyWindowsOnDisplay(-1);
    }
}

void PlayersListState::startIdentifyTimer(QTimer* timer, std::chrono::seconds seconds)
{
    // The timer counts milliseconds in an int; longer periods are cut to the longest it can run.
    constexpr std::int64_t longest = std::numeric_limits<int>::max();
    // Compared in seconds, before multiplying, so that a huge count cannot overflow: 2147483 s
    // still converts exactly, and one second more gets the int maximum.
    const std::int64_t milliseconds =
        seconds.count() > longest / 1000 ? longest : std::chrono::milliseconds(seconds).count();
    timer->start(static_cast<int>(milliseconds));
}

} // namespace state
} // namespace orlamo
