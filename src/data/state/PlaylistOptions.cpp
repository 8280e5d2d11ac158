/*
 * Keeps three independent playback switches and moves them to and from the player's session
 * record. Loading goes through the setters, so bound views hear of each switch that really
 * changes, while cloning writes the target's members directly and signals nothing.
 */
#include "data/state/PlaylistOptions.h"

#include <QLoggingCategory>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_data_state_PlaylistOptions, "orlamo.data.state.PlaylistOptions")
} // namespace orlamo

namespace orlamo::state
{

namespace
{

void registerOptionsMetaTypes()
{
    // The playlist takes its options through a slot with a guarded pointer, which QML hands over
    // as a QObject*.
    static const bool registered = [] {
        qRegisterMetaType<PlaylistOptions*>();
        qRegisterMetaType<QPointer<PlaylistOptions>>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

PlaylistOptions::PlaylistOptions(QObject* parent)
    : QObject(parent)
{
    registerOptionsMetaTypes();
}

bool PlaylistOptions::autoPlay() const
{
    return m_autoPlay;
}

bool PlaylistOptions::shuffle() const
{
    return m_shuffle;
}

bool PlaylistOptions::loopAll() const
{
    return m_loopAll;
}

void PlaylistOptions::setAutoPlay(bool newAutoPlay)
{
    // Returning early on an equal value keeps two-way bindings from signalling each other
    // endlessly.
    if (newAutoPlay == m_autoPlay) {
        return;
    }
    m_autoPlay = newAutoPlay;
    Q_EMIT autoPlayChanged(newAutoPlay);
}

void PlaylistOptions::setShuffle(bool newShuffle)
{
    if (newShuffle == m_shuffle) {
        return;
    }
    m_shuffle = newShuffle;
    Q_EMIT shuffleChanged(newShuffle);
}

void PlaylistOptions::setLoopAll(bool newLoopAll)
{
    if (newLoopAll == m_loopAll) {
        return;
    }
    m_loopAll = newLoopAll;
    Q_EMIT loopAllChanged(newLoopAll);
}

void PlaylistOptions::loadSession(const session::Player& record)
{
    // With loopAll on and the record's member unset, value_or(false) turns it off and
    // loopAllChanged(false) is emitted; if it was off already, nothing is.
    setLoopAll(record.loopForever().value_or(false));
    setShuffle(record.shuffle().value_or(false));
    setAutoPlay(record.autoPlay().value_or(false));
}

void PlaylistOptions::saveSession(session::Player* record)
{
    // Switches that are off are written too, as an explicit false.
    record->loopForever(m_loopAll);
    record->shuffle(m_shuffle);
    record->autoPlay(m_autoPlay);
}

void PlaylistOptions::copyToClone(PlaylistOptions* target) const
{
    if (target == nullptr) {
        return;
    }
    target->m_autoPlay = m_autoPlay;
    target->m_shuffle = m_shuffle;
    target->m_loopAll = m_loopAll;
}

} // namespace orlamo::state
