#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace orlamo::state
{

// Now-playing state of one player. The control panel states intents (try..., seek), which only
// signal; the player window performs them and reports the outcome through the plain setters.
class PlayingMediaState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PlayingMediaState objects must only be bound to in QML, not created")

    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged FINAL)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged FINAL)
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged FINAL)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged FINAL)
    Q_PROPERTY(QString timeElapsed READ timeElapsed NOTIFY timeElapsedChanged FINAL)
    Q_PROPERTY(QString timeRemaining READ timeRemaining NOTIFY timeRemainingChanged FINAL)

public:
    explicit PlayingMediaState(QObject* parent = nullptr);

    bool playing() const;
    bool paused() const;
    int position() const;
    int duration() const;
    QString timeElapsed() const;
    QString timeRemaining() const;

    // Intents: they only announce what the user wants; nothing is stored here.
    Q_INVOKABLE void trySetPlaying(bool newPlaying);
    Q_INVOKABLE void trySetPaused(bool newPaused);
    Q_INVOKABLE void seek(int positionMs);

public Q_SLOTS:
    void setPlaying(bool newPlaying);
    void setPaused(bool newPaused);
    void setPosition(int newPosition);
    void setDuration(int newDuration);

Q_SIGNALS:
    void playingChanging(bool newPlaying);
    void playingChanged(bool newPlaying);
    void pausedChanging(bool newPaused);
    void pausedChanged(bool newPaused);
    void positionChanged(int newPosition);
    void durationChanged(int newDuration);
    void timeElapsedChanged(const QString& newTimeElapsed);
    void timeRemainingChanged(const QString& newTimeRemaining);
    void userSeeked(int newPosition);

private:
    std::int64_t elapsedSeconds() const;
    std::int64_t remainingSeconds() const;
    void updateTimeElapsed();
    void updateTimeRemaining();

    bool m_playing = false;
    bool m_paused = false;
    int m_position = 0;
    int m_duration = 0;
    // Text caches: the texts change once a second at most while the position changes far more often.
    mutable std::int64_t m_elapsedSeconds = 0;
    mutable QString m_timeElapsed;
    mutable std::int64_t m_remainingSeconds = 0;
    mutable QString m_timeRemaining;
};

} // namespace orlamo::state
