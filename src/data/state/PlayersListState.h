#pragma once

#include "data/session/Player.h"
#include "data/state/PlayerState.h"
#include "data/state/PlayerStateList.h"
#include "ui/constants/OrlamoEnum.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace orlamo::state
{

// Every player of the session, in the order of the dashboard's columns. Owns the players, numbers
// them 1 to n, counts how many play and are paused, identifies windows for a while and lays out
// whole displays from the fixed arrange tables.
class PlayersListState : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PlayersListState objects must only be bound to in QML, not created")

    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    Q_PROPERTY(int playingCount READ playingCount NOTIFY playingCountChanged FINAL)
    Q_PROPERTY(int pausedCount READ pausedCount NOTIFY pausedCountChanged FINAL)
    Q_PROPERTY(bool identifyAllWindows READ identifyAllWindows WRITE setIdentifyAllWindows NOTIFY
                   identifyAllWindowsChanged FINAL)
    Q_PROPERTY(qsizetype identifyWindowsOnDisplay READ identifyWindowsOnDisplay WRITE setIdentifyWindowsOnDisplay
                   NOTIFY identifyWindowsOnDisplayChanged FINAL)

public:
    explicit PlayersListState(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The display data of a row the caller knows to exist.
    QVariant displayDataAt(int row) const;

    int count() const;
    int playingCount() const;
    int pausedCount() const;
    bool identifyAllWindows() const;
    qsizetype identifyWindowsOnDisplay() const;
    const PlayerStateList& players() const;

    Q_INVOKABLE orlamo::state::PlayerState* getPlayerById(qlonglong id) const;
    // Reads a player-id drag record, which may come from any program: unreadable text gives null.
    Q_INVOKABLE orlamo::state::PlayerState* getPlayerByIdJson(const QString& json) const;
    Q_INVOKABLE qlonglong addPlayer();
    // Loads the new player from the record when one is given, before views learn of the row.
    qlonglong addPlayer(const session::Player* record);
    Q_INVOKABLE bool removePlayerById(qlonglong id);
    Q_INVOKABLE qlonglong clonePlayerById(qlonglong id);
    Q_INVOKABLE void clearAll();
    Q_INVOKABLE void playAll() const;
    Q_INVOKABLE void pauseAll() const;
    Q_INVOKABLE void stopAll() const;
    Q_INVOKABLE void arrangeAllWindows(orlamo::ui::OrlamoEnum::ArrangeAllWindowsMode mode) const;
    Q_INVOKABLE void arrangeWindowsOnDisplay(orlamo::ui::OrlamoEnum::ArrangeAllWindowsMode mode,
                                             qsizetype displayIndex) const;
    Q_INVOKABLE void identifyAllWindowsFor(int seconds);
    void identifyAllWindowsFor(std::chrono::seconds seconds);
    Q_INVOKABLE void identifyWindowsOnDisplayFor(qsizetype displayIndex, int seconds);
    void identifyWindowsOnDisplayFor(qsizetype displayIndex, std::chrono::seconds seconds);
    Q_INVOKABLE orlamo::state::PlayerStateList getSortedByZLevel() const;
    Q_INVOKABLE orlamo::state::PlayerStateList getSortedByZLevelOnDisplay(qsizetype displayIndex) const;

public Q_SLOTS:
    void setIdentifyAllWindows(bool newIdentifyAllWindows);
    void setIdentifyWindowsOnDisplay(qsizetype newIdentifyWindowsOnDisplay);
    void onPlayerPlayingChanged(bool newState);
    void onPlayerPausedChanged(bool newState);
    void onCountChangedReindexPlayers();
    void onIdentifyAllWindowsTimeout();
    void onIdentifyWindowsOnDisplayTimeout();

Q_SIGNALS:
    void countChanged(int newCount);
    void playingCountChanged(int newPlayingCount);
    void pausedCountChanged(int newPausedCount);
    void identifyAllWindowsChanged(bool newIdentifyAllWindows);
    void identifyWindowsOnDisplayChanged(qsizetype identifyWindowsOnDisplay);
    void playerAdded(qlonglong newId);

private:
    // Appends an already created player (a fresh one or a clone) and announces it.
    qlonglong appendPlayer(PlayerState* player, const session::Player* record);
    void connectCounts(const PlayerState* player);
    void disconnectCounts(const PlayerState* player);
    static void closeWindowOf(const PlayerState* player);
    // Gives the players the filter accepts their row of the layout's table.
    template <typename Filter>
    void tileWindows(ui::OrlamoEnum::ArrangeAllWindowsMode mode, Filter filter) const;
    void raiseWindows(const PlayerStateList& lowestFirst) const;
    static void startIdentifyTimer(QTimer* timer, std::chrono::seconds seconds);

    PlayerStateList m_players;
    int m_playingCount = 0;
    int m_pausedCount = 0;
    bool m_identifyAllWindows = false;
    qsizetype m_identifyWindowsOnDisplay = -1;
    QPointer<QTimer> m_identifyAllWindowsTimer;
    QPointer<QTimer> m_identifyWindowsOnDisplayTimer;
};

} // namespace orlamo::state
