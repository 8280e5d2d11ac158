#pragma once

#include "data/session/Player.h"
#include "data/state/Cloneable.h"
#include "data/state/SaveableState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace orlamo::state
{

// The three playback switches of one playlist; stored in the player record (loop-all under
// "loopForever").
class PlaylistOptions : public QObject, public SaveableState<session::Player>, public Cloneable<PlaylistOptions>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PlaylistOptions objects must only be bound to in QML, not created")

    Q_PROPERTY(bool autoPlay READ autoPlay WRITE setAutoPlay NOTIFY autoPlayChanged FINAL)
    Q_PROPERTY(bool shuffle READ shuffle WRITE setShuffle NOTIFY shuffleChanged FINAL)
    Q_PROPERTY(bool loopAll READ loopAll WRITE setLoopAll NOTIFY loopAllChanged FINAL)

public:
    explicit PlaylistOptions(QObject* parent = nullptr);

    bool autoPlay() const;
    bool shuffle() const;
    bool loopAll() const;

    void copyToClone(PlaylistOptions* target) const override;

public Q_SLOTS:
    void setAutoPlay(bool newAutoPlay);
    void setShuffle(bool newShuffle);
    void setLoopAll(bool newLoopAll);

    // An unset member switches its option off rather than keeping the current value.
    void loadSession(const session::Player& record) override;
    void saveSession(session::Player* record) override;

Q_SIGNALS:
    void autoPlayChanged(bool newAutoPlay);
    void shuffleChanged(bool newShuffle);
    void loopAllChanged(bool newLoopAll);

private:
    bool m_autoPlay = false;
    bool m_shuffle = false;
    bool m_loopAll = false;
};

} // namespace orlamo::state
