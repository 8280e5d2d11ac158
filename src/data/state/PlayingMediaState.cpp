/*
 * Holds the playback flags, position and duration in milliseconds, and derives the two clock texts
 * from them. Requests through trySetPlaying, trySetPaused and seek change no member and only emit
 * a signal. Values change through the plain setters, which store first, then signal, and stay
 * silent when nothing changed. A new position or duration then refreshes the cached texts, whose
 * own signals follow the whole second rather than the millisecond.
 */
#include "data/state/PlayingMediaState.h"

#include <QLoggingCategory>

#include <fmt/chrono.h>

#include <chrono>
#include <string>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_data_state_PlayingMediaState, "orlamo.data.state.PlayingMediaState")
} // namespace orlamo

namespace orlamo::state
{

namespace
{

// Hours wrap at 24 as fmt does for durations; a negative count gets a leading minus sign.
QString formatSeconds(std::int64_t seconds)
{
    const std::string text = fmt::format("{:%H:%M:%S}", std::chrono::seconds(seconds));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PlayingMediaState::PlayingMediaState(QObject* parent)
    : QObject(parent)
{
}

bool PlayingMediaState::playing() const
{
    return m_playing;
}

bool PlayingMediaState::paused() const
{
    return m_paused;
}

int PlayingMediaState::position() const
{
    return m_position;
}

int PlayingMediaState::duration() const
{
    return m_duration;
}

QString PlayingMediaState::timeElapsed() const
{
    // An empty text means not computed yet, as formatted output has at least eight characters.
    // Filling the cache here also stores the seconds that updateTimeElapsed compares against.
    if (m_timeElapsed.isEmpty()) {
        m_elapsedSeconds = elapsedSeconds();
        m_timeElapsed = formatSeconds(m_elapsedSeconds);
    }
    return m_timeElapsed;
}

QString PlayingMediaState::timeRemaining() const
{
    if (m_timeRemaining.isEmpty()) {
        m_remainingSeconds = remainingSeconds();
        m_timeRemaining = formatSeconds(m_remainingSeconds);
    }
    return m_timeRemaining;
}

void PlayingMediaState::trySetPlaying(bool newPlaying)
{
    if (newPlaying != m_playing) {
        Q_EMIT playingChanging(newPlaying);
    }
}

void PlayingMediaState::trySetPaused(bool newPaused)
{
    if (newPaused != m_paused) {
        Q_EMIT pausedChanging(newPaused);
    }
}

void PlayingMediaState::seek(int positionMs)
{
    // Both ends are allowed, so while the duration is 0 only a seek to 0 is announced.
    if (positionMs >= 0 && positionMs <= m_duration) {
        Q_EMIT userSeeked(positionMs);
    }
}

void PlayingMediaState::setPlaying(bool newPlaying)
{
    if (newPlaying == m_playing) {
        return;
    }
    // With both flags stored before the first signal, a listener of pausedChanged already reads
    // playing() as false.
    m_playing = newPlaying;
    // A stopped medium is no longer paused; listeners see the paused flag drop first.
    if (!newPlaying && m_paused) {
        m_paused = false;
        Q_EMIT pausedChanged(false);
    }
    Q_EMIT playingChanged(newPlaying);
}

void PlayingMediaState::setPaused(bool newPaused)
{
    if (newPaused == m_paused) {
        return;
    }
    m_paused = newPaused;
    Q_EMIT pausedChanged(newPaused);
}

void PlayingMediaState::setPosition(int newPosition)
{
    if (newPosition == m_position) {
        return;
    }
    m_position = newPosition;
    Q_EMIT positionChanged(newPosition);
    updateTimeElapsed();
    updateTimeRemaining();
}

void PlayingMediaState::setDuration(int newDuration)
{
    if (newDuration == m_duration) {
        return;
    }
    m_duration = newDuration;
    Q_EMIT durationChanged(newDuration);
    // The elapsed text depends on the position alone, so only the remaining text is refreshed.
    updateTimeRemaining();
}

std::int64_t PlayingMediaState::elapsedSeconds() const
{
    return m_position / 1000;
}

// Division truncates toward zero: position 1500 of 61000 leaves 59500 ms, hence 59 s, while
// elapsed shows 1 s. A position 1500 ms past the end gives -1.
std::int64_t PlayingMediaState::remainingSeconds() const
{
    // Widened so that extreme values written from QML cannot overflow the difference.
    return (static_cast<std::int64_t>(m_duration) - static_cast<std::int64_t>(m_position)) / 1000;
}

void PlayingMediaState::updateTimeElapsed()
{
    const std::int64_t seconds = elapsedSeconds();
    // Going from 61000 to 61999 ms stays at 61 s and emits nothing. An empty cache still emits,
    // even if the second is the same.
    if (seconds == m_elapsedSeconds && !m_timeElapsed.isEmpty()) {
        return;
    }
    m_elapsedSeconds = seconds;
    m_timeElapsed = formatSeconds(seconds);
    Q_EMIT timeElapsedChanged(m_timeElapsed);
}

void PlayingMediaState::updateTimeRemaining()
{
    const std::int64_t seconds = remainingSeconds();
    if (seconds == m_remainingSeconds && !m_timeRemaining.isEmpty()) {
        return;
    }
    m_remainingSeconds = seconds;
    m_timeRemaining = formatSeconds(seconds);
    Q_EMIT timeRemainingChanged(m_timeRemaining);
}

} // namespace orlamo::state
