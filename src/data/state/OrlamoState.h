#pragma once

#include "data/session/Session.h"
#include "data/state/PlayersListState.h"
#include "data/state/SaveableState.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orlamo::state
{

// The root of the live state and the QML's way into it: the global mute, volume and opacity, the
// players list, and the session commands, which it only passes on to the application object.
// All traffic with the application object is queued, so each side acts in a later event.
class OrlamoState : public QObject, public SaveableState<session::Session>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QUrl sessionFile READ sessionFile NOTIFY sessionFileChanged FINAL)
    Q_PROPERTY(bool globallyMuted READ globallyMuted WRITE setGloballyMuted NOTIFY globallyMutedChanged FINAL)
    Q_PROPERTY(double globalVolume READ globalVolume WRITE setGlobalVolume NOTIFY globalVolumeChanged FINAL)
    Q_PROPERTY(double globalOpacity READ globalOpacity WRITE setGlobalOpacity NOTIFY globalOpacityChanged FINAL)
    Q_PROPERTY(orlamo::state::PlayersListState* players READ players NOTIFY playersChanged FINAL)

public:
    explicit OrlamoState(QObject* parent = nullptr);

    // The application object's session file, empty while it has none.
    QUrl sessionFile() const;
    bool globallyMuted() const;
    double globalVolume() const;
    double globalOpacity() const;
    PlayersListState* players() const;

    Q_INVOKABLE void newSession();
    Q_INVOKABLE void openSession(const QUrl& sessionFile);
    Q_INVOKABLE void saveSession();
    Q_INVOKABLE void saveSessionAs(const QUrl& sessionFile);
    Q_INVOKABLE void exportSessionBundleAs(const QUrl& sessionBundleFile);

    // Writes the globals and every player into the record; throws the session layer's constraint
    // exception for a value outside its limits.
    void syncStateToSession(session::Session* session) const;

public Q_SLOTS:
    void setGloballyMuted(bool newGloballyMuted);
    void setGlobalVolume(double newGlobalVolume);
    void setGlobalOpacity(double newGlobalOpacity);
    void onSessionFileChanged();
    void loadSession(const orlamo::session::Session& session) override;
    void saveSession(orlamo::session::Session* session) override;
    void exportSession(const QUrl& bundlePath, orlamo::session::Session* session);
    void initiateEmergencyStop();

Q_SIGNALS:
    void sessionFileChanged(const QUrl& sessionFile);
    void globallyMutedChanged(bool newGloballyMuted);
    void globalVolumeChanged(double newGlobalVolume);
    void globalOpacityChanged(double newGlobalOpacity);
    void playersChanged(orlamo::state::PlayersListState* newPlayers);
    void newSessionRequested();
    void openSessionRequested(const QUrl& sessionFile);
    void saveSessionRequested();
    void saveSessionAsRequested(const QUrl& sessionFile);
    void exportSessionBundleAsRequested(const QUrl& sessionFile);
    void saveSessionComplete();
    void exportSessionComplete(const QUrl& bundlePath);
    void sessionLoaded();
    void emergencyStop();

private:
    bool m_globallyMuted = false;
    double m_globalVolume = 1.0;
    double m_globalOpacity = 1.0;
    QPointer<PlayersListState> m_players;
};

} // namespace orlamo::state
