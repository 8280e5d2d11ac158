/*
 * Holds the live mute, volume, opacity and player list, and moves them between the session record
 * and the signals and properties that others watch. Requests to open, save or export go out as
 * signals, with typed file names first turned into file URLs. Loading replaces the whole state
 * from a record. Saving and exporting copy the state into the record they are given and then emit
 * a completion signal; if the copy throws, the error is logged and that signal is not sent.
 */
#include "data/state/OrlamoState.h"

#include "core/Orlamo.h"
#include "data/session/Player.h"
#include "loaders/FileDiscriminator.h"
#include "loaders/Loaders.h"
#include "util/QUrlUtils.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>
#include <vector>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_data_state_OrlamoState, "orlamo.data.state.OrlamoState")

namespace state
{

namespace
{

// Qt Quick's own file dialog hands a typed file name back as a bare path, without the "file"
// scheme; the session road takes only file URLs. A bare path is read as the user's text, the
// parts a URL parser split off ("#", "?") included.
QUrl asFileUrl(const QUrl& url)
{
    // An empty URL and one that already has a scheme pass through unchanged.
    if (url.isEmpty() || !url.scheme().isEmpty()) {
        return url;
    }
    // A typed "/home/a/take#2.json" arrives as the path "/home/a/take" and the fragment "2.json";
    // the steps below put the full name together again. Decoding matters too, since the result is
    // read as plain text, where "%20" would not mean a space.
    QString text = url.path(QUrl::FullyDecoded);
    if (url.hasQuery()) {
        text += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
    }
    // The fragment comes after the query because a URL is split in that order: "a?b#c" is rebuilt
    // as typed.
    if (url.hasFragment()) {
        text += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    }
    return util::QUrlUtils::fromString(text);
}

} // namespace

OrlamoState::OrlamoState(QObject* parent)
    : QObject(parent)
    , m_players(new PlayersListState(this))
{
    // The application instance must exist by now. Connecting comes before the load, so the signals
    // that loadSession emits find their connections in place.
    Orlamo::instance()->connectToState(this);
    // Shows whatever session the application holds now, also one opened before the QML existed.
    loadSession(Orlamo::instance()->session());
}

QUrl OrlamoState::sessionFile() const
{
    // The application keeps the file, not this object; a session without one yields an empty URL.
    return Orlamo::instance()->sessionFile().value_or(QUrl());
}

bool OrlamoState::globallyMuted() const
{
    return m_globallyMuted;
}

double OrlamoState::globalVolume() const
{
    return m_globalVolume;
}

double OrlamoState::globalOpacity() const
{
    return m_globalOpacity;
}

PlayersListState* OrlamoState::players() const
{
    return m_players.data();
}

void OrlamoState::newSession()
{
    Q_EMIT newSessionRequested();
}

void OrlamoState::openSession(const QUrl& sessionFile)
{
    Q_EMIT openSessionRequested(asFileUrl(sessionFile));
}

void OrlamoState::saveSession()
{
    Q_EMIT saveSessionRequested();
}

void OrlamoState::saveSessionAs(const QUrl& sessionFile)
{
    Q_EMIT saveSessionAsRequested(asFileUrl(sessionFile));
}

void OrlamoState::exportSessionBundleAs(const QUrl& sessionBundleFile)
{
    Q_EMIT exportSessionBundleAsRequested(asFileUrl(sessionBundleFile));
}

void OrlamoState::setGloballyMuted(bool newGloballyMuted)
{
    if (newGloballyMuted != m_globallyMuted) {
        m_globallyMuted = newGloballyMuted;
        Q_EMIT globallyMutedChanged(newGloballyMuted);
    }
}

void OrlamoState::setGlobalVolume(double newGlobalVolume)
{
    // Stops a value that comes back unchanged, as from a control bound in both directions, from
    // being announced again. Exact comparison is enough for that.
    if (newGlobalVolume != m_globalVolume) {
        m_globalVolume = newGlobalVolume;
        Q_EMIT globalVolumeChanged(newGlobalVolume);
    }
}

void OrlamoState::setGlobalOpacity(double newGlobalOpacity)
{
    if (newGlobalOpacity != m_globalOpacity) {
        m_globalOpacity = newGlobalOpacity;
        Q_EMIT globalOpacityChanged(newGlobalOpacity);
    }
}

void OrlamoState::onSessionFileChanged()
{
    // The new URL is fetched from the application through the getter, so the signal carries what a
    // reader of the property would see.
    Q_EMIT sessionFileChanged(sessionFile());
}

void OrlamoState::loadSession(const session::Session& session)
{
    qCDebug(_logger_orlamo_data_state_OrlamoState) << "Reloading OrlamoState from session file";
    // A record may lack these fields. The fallbacks are set explicitly, because the state may
    // still hold the values of the session shown before.
    setGloballyMuted(session.globallyMuted().value_or(false));
    setGlobalVolume(session.globalVolume().value_or(1.0));
    setGlobalOpacity(session.globalOpacity().value_or(1.0));
    // The session reader has already checked every value.
    m_players->clearAll();
    {
        // The players' playlists look their files up as one batch.
        std::size_t files = 0;
        // Counted in a pass of its own, since the batch takes the number of files when it is
        // created, before the first player is added.
        for (const session::Player& record : session.players()) {
            files += record.playlist().size();
        }
        // Lives until the inner block closes, so each addPlayer call falls within it and
        // sessionLoaded goes out after it has ended. Removing the braces would stretch it over the
        // signal.
        const FileDiscriminator::Batch batch(Orlamo::instance()->fileLoaders().getFileDiscriminator(),
                                             static_cast<qsizetype>(files));
        for (const session::Player& record : session.players()) {
            m_players->addPlayer(&record);
        }
    }
    qCDebug(_logger_orlamo_data_state_OrlamoState)
        << "Loaded" << m_players->count() << "player(s) from session file";
    // Emitted last, so listeners find the global values and the full player list in place.
    Q_EMIT sessionLoaded();
}

void OrlamoState::saveSession(session::Session* session)
{
    try {
        syncStateToSession(session);
    } catch (const std::exception& e) {
        // Nothing is written then: the file on disk keeps the last good save.
        qCCritical(_logger_orlamo_data_state_OrlamoState) << "Session not saved:" << e.what();
        return;
    }
    Q_EMIT saveSessionComplete();
}

void OrlamoState::exportSession(const QUrl& bundlePath, session::Session* session)
{
    try {
        syncStateToSession(session);
    } catch (const std::exception& e) {
        qCCritical(_logger_orlamo_data_state_OrlamoState) << "Session bundle not exported:" << e.what();
        return;
    }
    // The path travels with the signal because nothing here stores it.
    Q_EMIT exportSessionComplete(bundlePath);
}

void OrlamoState::syncStateToSession(session::Session* session) const
{
    qCDebug(_logger_orlamo_data_state_OrlamoState) << "Syncing OrlamoState to session";
    // With an argument these accessors set a field; loadSession reads through the same names
    // without one.
    session->globallyMuted(m_globallyMuted);
    // The record's accessors check the limits and store nothing out of them.
    session->globalVolume(m_globalVolume);
    session->globalOpacity(m_globalOpacity);
    // From here until the new list is set below the record has no players, so an exception in
    // between leaves an empty list and not the previous one.
    session->players({});
    std::vector<session::Player> players;
    // The count is an upper limit, as destroyed players are skipped below.
    players.reserve(static_cast<std::size_t>(m_players->count()));
    for (const QPointer<PlayerState>& player : m_players->players()) {
        // The guard is null once the player object is gone, so the saved list can be shorter than
        // the count.
        if (player.isNull()) {
            continue;
        }
        session::Player record;
        player->saveSession(&record);
        players.push_back(std::move(record));
    }
    // Handed over in one step after each player has filled its own record.
    session->players(std::move(players));
    qCDebug(_logger_orlamo_data_state_OrlamoState) << "Done syncing OrlamoState to session";
}

void OrlamoState::initiateEmergencyStop()
{
    // Comes before the signal, because directly connected slots run inside the emit and could
    // otherwise hold up the stop.
    m_players->stopAll();
    Q_EMIT emergencyStop();
    qCInfo(_logger_orlamo_data_state_OrlamoState) << "Emergency stop executed";
}

} // namespace state
} // namespace orlamo
