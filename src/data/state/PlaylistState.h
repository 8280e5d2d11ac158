#pragma once

#include "data/session/Player.h"
#include "data/state/Cloneable.h"
#include "data/state/PlayHistoryState.h"
#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistEntryList.h"
#include "data/state/PlaylistOptions.h"
#include "data/state/SaveableState.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orlamo::state
{

// The playlist of one player: its entries as a one-column list model (the display role holds the
// row's PlaylistEntry*), the playing, selected and drop-target rows, and the track-number width.
// Owns its entries, options and history. Files come in through the application's file
// discrimination; a file that fails to load is logged and skipped, never thrown at the caller.
class PlaylistState : public QAbstractListModel,
                      public SaveableState<session::Player>,
                      public Cloneable<PlaylistState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Playlist objects must only be bound to in QML, not created")

    Q_PROPERTY(orlamo::state::PlaylistOptions* options READ options NOTIFY optionsChanged FINAL)
    Q_PROPERTY(orlamo::state::PlaylistEntry* playingEntry READ playingEntry NOTIFY playingEntryChanged FINAL)
    Q_PROPERTY(orlamo::state::PlayHistoryState* history READ history NOTIFY historyChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    Q_PROPERTY(int orderOfMagnitude READ orderOfMagnitude NOTIFY orderOfMagnitudeChanged FINAL)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged FINAL)
    Q_PROPERTY(int playingIndex READ playingIndex WRITE setPlayingIndex NOTIFY playingIndexChanged FINAL)
    Q_PROPERTY(int dropTargetRow READ dropTargetRow WRITE setDropTargetRow NOTIFY dropTargetRowChanged FINAL)
    Q_PROPERTY(QVariantList entries READ entriesAsVariants NOTIFY entriesChanged FINAL)

public:
    explicit PlaylistState(QObject* parent = nullptr);
    ~PlaylistState() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Inserts one entry at a row (limited to 0..count); the selection and the playing row follow
    // the entries they pointed at.
    void addEntry(int atIndex, QPointer<PlaylistEntry>&& entry);
    void addEntry(QPointer<PlaylistEntry>&& entry);
    // Moves all entries of the list in as one batch, leaving the list empty.
    void moveEntriesFrom(PlaylistEntryList& list);
    void moveEntriesFrom(PlaylistEntryList& list, int atIndex);

    const PlaylistEntryList& entries() const;
    const QVariantList& entriesAsVariants() const;
    QVariant displayDataAt(int row) const;

    int count() const;
    int selectedIndex() const;
    int playingIndex() const;
    int dropTargetRow() const;
    int orderOfMagnitude() const;
    PlaylistEntry* playingEntry() const;
    PlaylistOptions* options() const;
    PlayHistoryState* history() const;

    void copyToClone(PlaylistState* target) const override;

    // Appends the file's entries, or inserts them at the selected row when one is selected.
    Q_INVOKABLE void addFile(const QUrl& fileUrl);
    // Inserts the entries of each file in order from a row on (limited to 0..count).
    Q_INVOKABLE void addFiles(int atIndex, const QList<QUrl>& fileUrls);
    // Inserts an entry read from a dropped playlist-entry record; unreadable text adds nothing.
    Q_INVOKABLE void addFromEntryJson(int atIndex, const QString& entryJson);
    Q_INVOKABLE bool removeEntry(int index);
    Q_INVOKABLE void clearAll();

public Q_SLOTS:
    void setSelectedIndex(int newSelectedIndex);
    void setPlayingIndex(int newPlayingIndex);
    void clearPlayingIndex();
    // Clears first, so that asking for the row already playing makes the window start it again.
    void clearAndSetPlayingIndex(int newPlayingIndex);
    void setDropTargetRow(int newDropTargetRow);
    void calculateOrderOfMagnitude(int newCount);
    void setOptions(QPointer<orlamo::state::PlaylistOptions> newOptions);

    void loadSession(const session::Player& record) override;
    void saveSession(session::Player* record) override;

Q_SIGNALS:
    void optionsChanged(orlamo::state::PlaylistOptions* newOptions);
    void playingEntryChanged(orlamo::state::PlaylistEntry* newEntry);
    void historyChanged(orlamo::state::PlayHistoryState* newHistory);
    void countChanged(int newCount);
    void orderOfMagnitudeChanged(int newOrderOfMagnitude);
    void selectedIndexChanged(int newSelectedIndex);
    void playingIndexChanged(int playingSelectedIndex);
    void dropTargetRowChanged(int dropTargetRow);
    void entriesChanged(QVariantList newEntries);

private:
    friend class PlaylistEntry;

    // Inserts the live entries of the list at the row as one batch and returns how many.
    int insertBatch(PlaylistEntryList& list, int atIndex);
    void adopt(PlaylistEntry* entry, int row);
    void letGo(PlaylistEntry* entry, int row);

    // Track numbers. The number of the entry in row r is r + 1, but a playlist of many thousand
    // entries cannot afford to tell each of them when a row is inserted or removed above it.
    // Entries whose number somebody receives (a view's delegate, a recorder) are renumbered at
    // once, with their signals; the others keep the number they had and are brought up to date
    // when it is next read.
    void settleTrackNumber(const PlaylistEntry* entry);
    void watchTrackNumber(PlaylistEntry* entry);
    void watchNewEntries(int first, int added);
    // Rows moved by the delta: tells the watched entries among them their new numbers.
    void renumberWatched(int delta);
    // A structural change at the row: the stored numbers from there on may be out of date.
    void markRenumbered(int row, int fresh);
    void renumberStaleRows();
    void reserveFor(qsizetype extra);
    void announceStructureChanged();
    // Called by the insertion: the playing row moved by one without another entry playing.
    void shiftPlayingIndexUp(PlaylistEntry* playing);
    // Releases a removed entry with deleteLater, taking pending ones out of the children list in
    // batches.
    void release(PlaylistEntry* entry);
    void detachChildren(const QSet<const QObject*>& leaving);

    QPointer<PlaylistOptions> m_options;
    QPointer<PlayHistoryState> m_history;
    PlaylistEntryList m_entries;
    // One QVariant holding the PlaylistEntry* of each row, for the entries property: built when
    // first read, then kept in step with m_entries so that a change costs only the rows it
    // touches rather than a rebuild of the whole list. A playlist that nobody reads that way
    // spares its memory.
    mutable QVariantList m_entryVariants;
    mutable bool m_entryVariantsBuilt = false;
    int m_selectedIndex = -1;
    int m_playingIndex = -1;
    int m_dropTargetRow = -1;
    int m_orderOfMagnitude = 1;
    // Removed entries that are still children, waiting for their deferred deletion.
    QList<QPointer<PlaylistEntry>> m_releasing;
    // Entries whose track number somebody receives, and the rows below which every stored
    // number is known to be right.
    QHash<const PlaylistEntry*, QPointer<PlaylistEntry>> m_watched;
    int m_numberedRows = 0;
};

} // namespace orlamo::state
