#pragma once

#include "data/state/PlaylistEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace orlamo::state
{

class PlayerState;

// What a player actually played, as two stacks of guarded entry pointers (top = last element),
// so that previous and next track walk back and forth through it, also in shuffle mode.
// Entries are not owned; a deleted entry leaves a null pointer that a later move skips.
class PlayHistoryState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PlayHistoryState objects must only be bound to in QML, not created")

    Q_PROPERTY(QList<QPointer<PlaylistEntry>> previousEntries READ previousEntries FINAL)
    Q_PROPERTY(QList<QPointer<PlaylistEntry>> nextEntries READ nextEntries FINAL)
    Q_PROPERTY(bool hasPreviousEntries READ hasPreviousEntries NOTIFY hasPreviousEntriesChanged FINAL)

public:
    using EntryStack = QList<QPointer<PlaylistEntry>>;

    explicit PlayHistoryState(QObject* parent = nullptr);

    EntryStack previousEntries() const;
    EntryStack nextEntries() const;
    bool hasPreviousEntries() const;

    Q_INVOKABLE void addEntry(orlamo::state::PlaylistEntry* entry);
    Q_INVOKABLE void addFutureEntry(orlamo::state::PlaylistEntry* entry);
    Q_INVOKABLE QPointer<orlamo::state::PlaylistEntry> moveBack(QPointer<orlamo::state::PlaylistEntry> currentPlayingEntry);
    Q_INVOKABLE QPointer<orlamo::state::PlaylistEntry> moveBack();
    Q_INVOKABLE QPointer<orlamo::state::PlaylistEntry> moveForward(
        QPointer<orlamo::state::PlaylistEntry> currentPlayingEntry);
    Q_INVOKABLE QPointer<orlamo::state::PlaylistEntry> moveForward();

public Q_SLOTS:
    void clearPreviousEntries();
    void clearNextEntries();
    void clearAll();

Q_SIGNALS:
    void hasPreviousEntriesChanged(bool newHasPreviousEntries);

private:
    // After a move through the history the player appends the entry that was playing to one of
    // the stacks itself, without the clearing that addEntry does.
    friend class PlayerState;

    EntryStack m_previousEntries;
    EntryStack m_nextEntries;
};

} // namespace orlamo::state
