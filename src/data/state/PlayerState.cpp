/*
 * Holds one player's values and substates and chooses the playlist row to play. Next, previous and
 * the end of a medium all lead to navigate, which asks the history first and applies the
 * playlist's options only when that yields nothing; either way the result is applied through the
 * playlist's playing index. Value setters store first and signal afterwards, and ignore an
 * unchanged value. Loading goes through these setters, while cloning writes the plain values
 * directly.
 */
#include "data/state/PlayerState.h"

#include "core/Orlamo.h"
#include "data/state/CheckConstraint.h"
#include "data/state/PlayHistoryState.h"
#include "data/state/PlayerIdData.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <nlohmann/json.hpp>

#include <random>
#include <utility>

namespace orlamo
{
// The player id record logs to this category as well, through its own declaration, so both must
// keep the same identifier.
Q_LOGGING_CATEGORY(_logger_orlamo_data_state_PlayerState, "orlamo.data.state.PlayerState")
} // namespace orlamo

namespace orlamo::state
{

namespace
{

// The static local runs the registration once per process, however many players are constructed,
// and its initialization is thread-safe.
void registerPlayerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<PlayerState*>();
        qRegisterMetaType<QPointer<PlayerState>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Handed out by reference so that each draw advances the one shared sequence. The fallback is
// default-seeded and therefore repeats the same sequence in every run.
std::mt19937_64& generator()
{
    if (Orlamo* app = Orlamo::instance()) {
        return app->rng();
    }
    // Only without an application object (tools that use the state alone).
    static std::mt19937_64 fallback;
    return fallback;
}

// A uniform index below count from the application's generator by multiply-and-reject: the same
// picks for the same seed with every standard library, unlike the library's distributions.
int drawTrackIndex(int count)
{
    // The count must be above zero, since it is used as a divisor below; navigate returns early
    // for an empty playlist.
    std::mt19937_64& rng = generator();
    const auto n = static_cast<std::uint64_t>(count);
    // 2^64 mod n, computed without 128-bit arithmetic.
    const std::uint64_t threshold = (std::uint64_t{0} - n) % n;
    for (;;) {
        const std::uint64_t x = rng();
        // The high 64 bits are the pick, the low 64 bits decide on rejection. For a count of 3 the
        // threshold is 1, so x = 0 (low half 0) is drawn again, while x = 2^63 gives 1.5 * 2^64
        // and thus index 1. Without the rejection some indices would come up slightly more often.
        const unsigned __int128 product = static_cast<unsigned __int128>(x) * n;
        if (static_cast<std::uint64_t>(product) < threshold) {
            continue;
        }
        return static_cast<int>(product >> 64);
    }
}

struct NavigationTexts
{
    const char* empty;
    const char* historyMove;
    const char* destination;
    const char* stop;
    const char* shuffle;
    const char* sequential;
};

const NavigationTexts& textsFor(bool forward)
{
    static const NavigationTexts next{
        "There is no next track because the playlist is empty.",
        "History can be moved forward, playing index",
        "to history",
        "Reached the end of the playlist while moving forward and loopAll is false, stopping.",
        "Shuffle picked next track index",
        "Sequentially playing next track index",
    };
    static const NavigationTexts previous{
        "There is no previous track because the playlist is empty.",
        "History can be moved backward, playing index",
        "to next entries",
        "Reached the beginning of the playlist while moving back and loopAll is false, stopping.",
        "Shuffle picked previous track index",
        "Sequentially playing previous track index",
    };
    return forward ? next : previous;
}

} // namespace

// The id is declared before the name, so the default name can use it: with the counter at 0,
// fetch_add returns 0 and the player becomes number 1. The three substates are children, so Qt
// deletes them with the player.
PlayerState::PlayerState(QObject* parent)
    : QObject(parent)
    , m_id(idIndex.fetch_add(1) + 1)
    , m_name(tr("Player %1").arg(m_id))
    , m_window(new PlayerWindowState(this))
    , m_nowPlaying(new PlayingMediaState(this))
    , m_playlist(new PlaylistState(this))
{
    registerPlayerMetaTypes();
}

PlayerState::~PlayerState() = default;

qint64 PlayerState::id() const
{
    return m_id;
}

qint64 PlayerState::index() const
{
    return m_index;
}

QString PlayerState::name() const
{
    return m_name;
}

QString PlayerState::displayName() const
{
    return m_name.isEmpty() ? tr("Player %1").arg(m_id) : m_name;
}

bool PlayerState::muted() const
{
    return m_muted;
}

double PlayerState::volume() const
{
    return m_volume;
}

PlayerWindowState* PlayerState::window() const
{
    return m_window.data();
}

PlayingMediaState* PlayerState::nowPlaying() const
{
    return m_nowPlaying.data();
}

PlaylistState* PlayerState::playlist() const
{
    return m_playlist.data();
}

QString PlayerState::playerIdJson() const
{
    // The id is constant, so the cached text never goes stale.
    if (m_playerIdJson.isEmpty()) {
        PlayerIdData data;
        data.id = m_id;
        CheckConstraint("id", data.idConstraints, data.id);
        const nlohmann::json record = data;
        m_playerIdJson = QString::fromStdString(record.dump(2));
    }
    return m_playerIdJson;
}

void PlayerState::setIndex(int newIndex)
{
    if (newIndex == m_index) {
        return;
    }
    m_index = newIndex;
    Q_EMIT indexChanged(m_index);
}

void PlayerState::setName(const QString& newName)
{
    if (newName == m_name) {
        return;
    }
    m_name = newName;
    Q_EMIT nameChanged(m_name);
    // Carries the shown name, which can differ from the stored one: clearing the name of player 4
    // sends an empty nameChanged but "Player 4" here, before translation.
    Q_EMIT displayNameChanged(displayName());
}

void PlayerState::setMuted(bool newMuted)
{
    if (newMuted == m_muted) {
        return;
    }
    m_muted = newMuted;
    Q_EMIT mutedChanged(m_muted);
}

void PlayerState::setVolume(double newVolume)
{
    // Not clamped; a NaN on either side counts as a change.
    if (newVolume == m_volume) {
        return;
    }
    m_volume = newVolume;
    Q_EMIT volumeChanged(m_volume);
}

void PlayerState::setWindow(QPointer<PlayerWindowState> newWindow)
{
    // The player always keeps a window state, so a null one is not taken.
    if (newWindow == m_window || newWindow.isNull()) {
        return;
    }
    // The old window state is swapped out but kept alive until the signal has gone out, and
    // deleteLater defers its end further, so directly connected slots can still let go of it.
    QPointer<PlayerWindowState> previous = std::exchange(m_window, newWindow);
    m_window->setParent(this);
    Q_EMIT windowChanged(m_window.data());
    if (previous) {
        previous->deleteLater();
    }
}

void PlayerState::setPlaylist(QPointer<PlaylistState> newPlaylist)
{
    // The player always keeps a playlist, so a null one is not taken.
    if (newPlaylist == m_playlist || newPlaylist.isNull()) {
        return;
    }
    QPointer<PlaylistState> previous = std::exchange(m_playlist, newPlaylist);
    // Takes over ownership, so the new playlist lives as long as this player unless it is
    // replaced.
    m_playlist->setParent(this);
    Q_EMIT playlistChanged(m_playlist.data());
    if (previous) {
        previous->deleteLater();
    }
}

void PlayerState::nextTrack() const
{
    navigate(Direction::Forward);
}

void PlayerState::previousTrack() const
{
    navigate(Direction::Back);
}

// Returns true once a row from the history has been set, false when the history has nothing usable
// and navigate must choose. Needs a playlist, which navigate has checked. With A, B behind and C
// playing, going back plays B and puts C on the next stack; going forward then plays C and puts B
// back on top of A.
bool PlayerState::moveThroughHistory(Direction direction) const
{
    const bool forward = direction == Direction::Forward;
    PlaylistState* playlist = m_playlist.data();
    PlayHistoryState* history = playlist->history();
    if (history == nullptr) {
        return false;
    }
    // Read before the playing index changes, because afterwards the playlist would report the new
    // entry.
    const QPointer<PlaylistEntry> current = playlist->playingEntry();
    for (;;) {
        // Without a current entry: what was playing goes onto the far stack below, not by the history.
        const QPointer<PlaylistEntry> candidate = forward ? history->moveForward() : history->moveBack();
        if (candidate.isNull()) {
            return false;
        }
        // An entry can still exist yet no longer be in this playlist. It is discarded and the next
        // one tried; each pass pops at least one entry, so the loop ends.
        const qsizetype row = playlist->entries().indexOfEntry(candidate.data());
        if (row < 0) {
            qCWarning(_logger_orlamo_data_state_PlayerState) << "History contained track that was not in playlist...";
            continue;
        }
        qCDebug(_logger_orlamo_data_state_PlayerState) << textsFor(forward).historyMove << row << "from history";
        playlist->clearAndSetPlayingIndex(static_cast<int>(row));
        if (!current.isNull()) {
            qCDebug(_logger_orlamo_data_state_PlayerState)
                << "Adding playing track index" << current->trackNumber() - 1 << textsFor(forward).destination;
            // Appended without the clearing that addEntry does, so the rest of the way stays.
            if (forward) {
                history->m_previousEntries.append(current);
                // The stack is filled here rather than by the history's own methods, so their
                // signal has to be sent here too.
                if (history->m_previousEntries.size() == 1) {
                    Q_EMIT history->hasPreviousEntriesChanged(true);
                }
            } else {
                history->m_nextEntries.append(current);
            }
        }
        return true;
    }
}

void PlayerState::navigate(Direction direction) const
{
    const bool forward = direction == Direction::Forward;
    const NavigationTexts& texts = textsFor(forward);
    PlaylistState* playlist = m_playlist.data();
    if (playlist == nullptr) {
        return;
    }
    const int count = playlist->count();
    if (count <= 0) {
        qCDebug(_logger_orlamo_data_state_PlayerState) << texts.empty;
        return;
    }
    if (moveThroughHistory(direction)) {
        return;
    }

    const int playing = playlist->playingIndex();
    const PlaylistOptions* options = playlist->options();
    const bool loopAll = options != nullptr && options->loopAll();
    const bool shuffle = options != nullptr && options->shuffle();
    // The row after which the direction runs out: with 5 entries, 4 going forward and 0 going
    // back. When nothing plays the index is negative and cannot match, so playback may start even
    // without loopAll.
    const int boundary = forward ? count - 1 : 0;
    // Before shuffle is looked at: a shuffled playlist also stops when the last row of the list plays.
    if (playing == boundary && !loopAll) {
        qCDebug(_logger_orlamo_data_state_PlayerState) << texts.stop;
        playlist->clearPlayingIndex();
        return;
    }
    // Reached when the single entry loops or nothing is playing yet. Returning here also protects
    // the shuffle loop below, which could never draw a row other than 0.
    if (count == 1) {
        qCDebug(_logger_orlamo_data_state_PlayerState) << "Playlist contains only one track, playing that.";
        playlist->clearAndSetPlayingIndex(0);
        return;
    }

    int target = 0;
    if (shuffle) {
        // Redraws until the pick differs from the playing row. At least two rows exist here, so
        // this ends; with nothing playing the first draw stands.
        do {
            target = drawTrackIndex(count);
        } while (target == playing);
        qCDebug(_logger_orlamo_data_state_PlayerState) << texts.shuffle << target;
    } else if (playing < 0) {
        target = 0;
        qCDebug(_logger_orlamo_data_state_PlayerState) << "Starting play at track index 0";
    } else if (playing == boundary) {
        if (forward) {
            target = 0;
            qCDebug(_logger_orlamo_data_state_PlayerState)
                << "Reached the end of the playlist, starting over at track index 0";
        } else {
            target = count - 1;
            qCDebug(_logger_orlamo_data_state_PlayerState) << "Reached beginning, looping to end index" << target;
        }
    } else {
        target = forward ? playing + 1 : playing - 1;
        qCDebug(_logger_orlamo_data_state_PlayerState) << texts.sequential << target;
    }
    // Must come before the index changes, while playingEntry is still the old one. addEntry
    // ignores null and drops the way forward, as a newly chosen row starts a new path.
    if (PlayHistoryState* history = playlist->history()) {
        history->addEntry(playlist->playingEntry());
    }
    playlist->clearAndSetPlayingIndex(target);
}

void PlayerState::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    // Recursive: setting the next entry may report a status at once on this thread.
    const QMutexLocker locker(&m_mediaStatusLock);
    // Repeats of the same status are dropped, so one end of a medium advances the playlist once.
    // The first NoMedia is dropped too, being the initial value.
    if (status == m_lastMediaStatus) {
        return;
    }
    qCDebug(_logger_orlamo_data_state_PlayerState) << "Media status changing:" << m_lastMediaStatus << " -> " << status;
    // Stored before acting on it, so a nested call compares against this status and not the one
    // before.
    const QMediaPlayer::MediaStatus previous = std::exchange(m_lastMediaStatus, status);
    switch (status) {
    case QMediaPlayer::LoadedMedia:
        // Playback starts only when loading has just finished; LoadedMedia reached from another
        // status starts nothing.
        if (previous == QMediaPlayer::LoadingMedia) {
            qCDebug(_logger_orlamo_data_state_PlayerState) << "Trying to start loaded media";
            if (m_nowPlaying) {
                m_nowPlaying->trySetPlaying(true);
            }
        }
        break;
    case QMediaPlayer::EndOfMedia:
        // The window repeats an entry by its loop count, so this arrives after the last repetition.
        nextTrack();
        break;
    case QMediaPlayer::NoMedia:
        if (m_nowPlaying) {
            m_nowPlaying->setPlaying(false);
            m_nowPlaying->setPaused(false);
        }
        break;
    default:
        break;
    }
}

// A record without a name keeps the current one, whereas missing mute and volume fall back to
// false and 1.0. The playlist receives the whole player record, the window only its own part.
void PlayerState::loadSession(const session::Player& record)
{
    if (record.name()) {
        setName(QString::fromStdString(*record.name()));
    }
    setMuted(record.muted().value_or(false));
    setVolume(record.volume().value_or(1.0));
    if (m_window) {
        m_window->loadSession(record.window());
    }
    if (m_playlist) {
        m_playlist->loadSession(record);
    }
    qCDebug(_logger_orlamo_data_state_PlayerState)
        << displayName() << "loaded" << (m_playlist ? m_playlist->count() : 0) << "total playable entries";
}

void PlayerState::saveSession(session::Player* record)
{
    // An empty name is not written, so whatever name the record already holds stays.
    if (!m_name.isEmpty()) {
        record->name(m_name.toStdString());
    }
    record->muted(m_muted);
    // The record's setter checks the volume against its limits under the name "volume".
    record->volume(m_volume);
    if (m_window) {
        // The window part is copied, filled and set back, so values that the window state does not
        // write are kept.
        session::PlayerWindow window = record->window();
        m_window->saveSession(&window);
        record->window(window);
    }
    if (m_playlist) {
        m_playlist->saveSession(record);
    }
}

// The clone keeps its own id and now-playing state. The window and playlist go through the
// setters, which make the clone their parent and discard those its constructor made.
void PlayerState::copyToClone(PlayerState* clone) const
{
    if (clone == nullptr) {
        return;
    }
    // Written directly: the clone is not shown anywhere yet.
    clone->m_name = m_name + tr(" (Copy)");
    clone->m_muted = m_muted;
    clone->m_volume = m_volume;
    if (m_window) {
        clone->setWindow(m_window->clone(clone));
    }
    if (m_playlist) {
        clone->setPlaylist(m_playlist->clone(clone));
    }
}

} // namespace orlamo::state
