/*
 * Walks back and forth through played entries on two stacks. A move pops one stack until it meets
 * an entry that still exists and, when the caller names the entry now playing, pushes that onto
 * the other stack, so the opposite move returns to it. Adding a played entry drops the way
 * forward; adding a future entry drops the way back. The change signal is sent only when the
 * previous stack turns from empty to filled or back.
 */
#include "data/state/PlayHistoryState.h"

#include <QLoggingCategory>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_data_state_PlayHistoryState, "orlamo.data.state.PlayHistoryState")
} // namespace orlamo

namespace orlamo::state
{

namespace
{

// The history speaks of 0-based track indices.
int trackIndexOf(const PlaylistEntry* entry)
{
    // Track numbers start at 1, so number 3 is logged as 2; -1 stands for no entry.
    return entry != nullptr ? entry->trackNumber() - 1 : -1;
}

} // namespace

PlayHistoryState::PlayHistoryState(QObject* parent)
    : QObject(parent)
{
}

PlayHistoryState::EntryStack PlayHistoryState::previousEntries() const
{
    return m_previousEntries;
}

PlayHistoryState::EntryStack PlayHistoryState::nextEntries() const
{
    return m_nextEntries;
}

bool PlayHistoryState::hasPreviousEntries() const
{
    // Counts the stored pointers without checking that their entries still exist, so moveBack may
    // come back empty-handed although this was true.
    return !m_previousEntries.isEmpty();
}

void PlayHistoryState::addEntry(PlaylistEntry* entry)
{
    if (entry == nullptr) {
        return;
    }
    // Playing something new makes the way forward meaningless.
    m_nextEntries.clear();
    m_previousEntries.append(entry);
    qCDebug(_logger_orlamo_data_state_PlayHistoryState) << "Adding track index" << trackIndexOf(entry) << "to history";
    // Size 1 straight after an append means the stack was empty before, so the flag has really
    // changed.
    if (m_previousEntries.size() == 1) {
        Q_EMIT hasPreviousEntriesChanged(true);
    }
}

void PlayHistoryState::addFutureEntry(PlaylistEntry* entry)
{
    if (entry == nullptr) {
        return;
    }
    // The way back goes first, so the entry is the next step of a fresh path. After adding A and
    // then B, moveForward yields B before A.
    clearPreviousEntries();
    m_nextEntries.append(entry);
    qCDebug(_logger_orlamo_data_state_PlayHistoryState)
        << "Adding track index" << trackIndexOf(entry) << "to next entries";
}

QPointer<PlaylistEntry> PlayHistoryState::moveBack(QPointer<PlaylistEntry> currentPlayingEntry)
{
    if (m_previousEntries.isEmpty()) {
        return nullptr;
    }
    QPointer<PlaylistEntry> candidate = m_previousEntries.takeLast();
    // Deleted entries are dropped for good: with A, null, null on the stack, both nulls are popped
    // and A is returned.
    while (candidate.isNull()) {
        if (m_previousEntries.isEmpty()) {
            Q_EMIT hasPreviousEntriesChanged(false);
            return nullptr;
        }
        candidate = m_previousEntries.takeLast();
    }
    if (m_previousEntries.isEmpty()) {
        Q_EMIT hasPreviousEntriesChanged(false);
    }
    if (!currentPlayingEntry.isNull()) {
        m_nextEntries.append(currentPlayingEntry);
        qCDebug(_logger_orlamo_data_state_PlayHistoryState)
            << "Adding current track index" << trackIndexOf(currentPlayingEntry) << "to next entries";
    }
    qCDebug(_logger_orlamo_data_state_PlayHistoryState) << "Moving back to track index" << trackIndexOf(candidate);
    return candidate;
}

QPointer<PlaylistEntry> PlayHistoryState::moveBack()
{
    return moveBack(nullptr);
}

QPointer<PlaylistEntry> PlayHistoryState::moveForward(QPointer<PlaylistEntry> currentPlayingEntry)
{
    QPointer<PlaylistEntry> candidate;
    while (candidate.isNull()) {
        if (m_nextEntries.isEmpty()) {
            return nullptr;
        }
        candidate = m_nextEntries.takeLast();
    }
    // Reached only once a candidate is found, so a failed move leaves the playing entry off both
    // stacks.
    if (!currentPlayingEntry.isNull()) {
        m_previousEntries.append(currentPlayingEntry);
        qCDebug(_logger_orlamo_data_state_PlayHistoryState)
            << "Adding current track index" << trackIndexOf(currentPlayingEntry) << "to previous entries";
        if (m_previousEntries.size() == 1) {
            Q_EMIT hasPreviousEntriesChanged(true);
        }
    }
    qCDebug(_logger_orlamo_data_state_PlayHistoryState) << "Moving forward to track index" << trackIndexOf(candidate);
    return candidate;
}

QPointer<PlaylistEntry> PlayHistoryState::moveForward()
{
    return moveForward(nullptr);
}

void PlayHistoryState::clearPreviousEntries()
{
    if (m_previousEntries.isEmpty()) {
        return;
    }
    m_previousEntries.clear();
    // Sent after the clearing, so a slot that reads hasPreviousEntries already sees false.
    Q_EMIT hasPreviousEntriesChanged(false);
}

void PlayHistoryState::clearNextEntries()
{
    m_nextEntries.clear();
}

void PlayHistoryState::clearAll()
{
    clearPreviousEntries();
    clearNextEntries();
}

} // namespace orlamo::state
