#pragma once

#include "data/session/Player.h"
#include "data/state/Cloneable.h"
#include "data/state/PlayerWindowState.h"
#include "data/state/PlayingMediaState.h"
#include "data/state/PlaylistState.h"
#include "data/state/SaveableState.h"

#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <cstdint>

namespace orlamo::state
{

// One player: its identity, its own volume and mute, and the window, now-playing and playlist
// states it owns. Decides what plays next (history first, then loop-all, a single entry, shuffle
// or order) and moves on when its window reports the end of a medium.
class PlayerState : public QObject, public SaveableState<session::Player>, public Cloneable<PlayerState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PlayerState objects must only be bound to in QML, not created")

    Q_PROPERTY(qlonglong id READ id CONSTANT FINAL)
    Q_PROPERTY(qlonglong index READ index WRITE setIndex NOTIFY indexChanged FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged FINAL)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged FINAL)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged FINAL)
    Q_PROPERTY(orlamo::state::PlayerWindowState* window READ window WRITE setWindow NOTIFY windowChanged FINAL)
    Q_PROPERTY(orlamo::state::PlayingMediaState* nowPlaying READ nowPlaying NOTIFY nowPlayingChanged FINAL)
    Q_PROPERTY(orlamo::state::PlaylistState* playlist READ playlist WRITE setPlaylist NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QString playerIdJson READ playerIdJson CONSTANT FINAL)

public:
    // Ids of a run count up from 1 across all players ever made and are never reused.
    inline static std::atomic<int> idIndex{0};

    explicit PlayerState(QObject* parent = nullptr);
    ~PlayerState() override;

    qint64 id() const;
    qint64 index() const;
    QString name() const;
    QString displayName() const;
    bool muted() const;
    double volume() const;
    PlayerWindowState* window() const;
    PlayingMediaState* nowPlaying() const;
    PlaylistState* playlist() const;
    // The player-id drag record as JSON text, built on first read.
    QString playerIdJson() const;

    Q_INVOKABLE void previousTrack() const;
    Q_INVOKABLE void nextTrack() const;

    void copyToClone(PlayerState* clone) const override;

public Q_SLOTS:
    void setIndex(int newIndex);
    void setName(const QString& newName);
    void setMuted(bool newMuted);
    void setVolume(double newVolume);
    void setWindow(QPointer<orlamo::state::PlayerWindowState> newWindow);
    void setPlaylist(QPointer<orlamo::state::PlaylistState> newPlaylist);
    void loadSession(const session::Player& record) override;
    // Throws the session constraint exception when the volume lies outside 0.0 to 1.0; the record
    // then holds the name and mute and nothing else of this player.
    void saveSession(session::Player* record) override;
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);

Q_SIGNALS:
    void indexChanged(int newIndex);
    void nameChanged(QString newName);
    void displayNameChanged(QString newName);
    void mutedChanged(bool newMuted);
    void volumeChanged(double newVolume);
    void windowChanged(orlamo::state::PlayerWindowState* newWindow);
    void nowPlayingChanged(orlamo::state::PlayingMediaState* newNowPlaying);
    void playlistChanged(orlamo::state::PlaylistState* newPlaylist);

private:
    enum class Direction
    {
        Forward,
        Back,
    };

    void navigate(Direction direction) const;
    bool moveThroughHistory(Direction direction) const;

    const qint64 m_id;
    int m_index = 0;
    QString m_name;
    bool m_muted = false;
    double m_volume = 1.0;
    QPointer<PlayerWindowState> m_window;
    QPointer<PlayingMediaState> m_nowPlaying;
    QPointer<PlaylistState> m_playlist;
    mutable QString m_playerIdJson;
    QMediaPlayer::MediaStatus m_lastMediaStatus = QMediaPlayer::NoMedia;
    QRecursiveMutex m_mediaStatusLock;
};

} // namespace orlamo::state
