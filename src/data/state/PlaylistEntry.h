#pragma once

#include "data/state/Cloneable.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orlamo::state
{

class PlaylistState;

// One item of a player's playlist, with cached texts for the view: the path shown under the
// name, the duration as a clock time and the drag-and-drop record.
class PlaylistEntry : public QObject, public Cloneable<PlaylistEntry>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PlaylistEntry objects must only be bound to in QML, not created")

    Q_PROPERTY(int trackNumber READ trackNumber WRITE setTrackNumber NOTIFY trackNumberChanged)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(int loops READ loops WRITE setLoops NOTIFY loopsChanged)
    Q_PROPERTY(QVariantMap metadata READ metadata WRITE setMetadata NOTIFY metadataChanged)
    Q_PROPERTY(QString path READ path NOTIFY pathChanged)
    Q_PROPERTY(QString time READ time NOTIFY timeChanged)
    Q_PROPERTY(QString json READ json NOTIFY jsonChanged)

public:
    explicit PlaylistEntry(QObject* parent, int trackNumber = 0, QUrl url = QUrl(), QString displayName = QString(),
                           QVariantMap metadata = {});
    PlaylistEntry(QObject* parent, QUrl url, QString displayName, QVariantMap metadata);
    ~PlaylistEntry() override;

    int trackNumber() const;
    QUrl url() const;
    QString displayName() const;
    int loops() const;
    QVariantMap metadata() const;
    QVariant metadata(const QString& key) const;
    QString path() const;
    QString time() const;
    QString json() const;

    void copyToClone(PlaylistEntry* target) const override;

    // Reads a drag-and-drop record into a new entry owned by parent; throws when it cannot be read.
    static PlaylistEntry* fromJSON(QObject* parent, const QString& json);

    Q_INVOKABLE void setMetadataValue(const QString& key, const QVariant& value);

public Q_SLOTS:
    void setTrackNumber(int newTrackNumber);
    void setUrl(const QUrl& newUrl);
    void setDisplayName(const QString& newDisplayName);
    void setLoops(int newLoops);
    void setMetadata(const QVariantMap& newMetadata);

    void onUrlChanged(const QUrl& newUrl);
    void onMetadataChanged(const QVariantMap& newMetadata);
    void clearJsonData();

Q_SIGNALS:
    void trackNumberChanged(int newTrackNumber);
    void urlChanged(QUrl newUrl);
    void displayNameChanged(QString newDisplayName);
    void loopsChanged(int newLoops);
    void metadataChanged(QVariantMap newMetadata);
    void pathChanged(QString newPath);
    void timeChanged(QString newTime);
    void jsonChanged(QString newJson);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    friend class PlaylistState;

    void applyDisplayNameRule();
    // The derived texts refresh before any receiver of the change hears of it.
    void notifyMetadataChanged();
    // Whether anybody receives the signals that tell of a new track number.
    bool isTrackNumberWatched() const;

    // In a playlist, the stored number is brought up to date when it is read; see PlaylistState.
    mutable int m_trackNumber = 0;
    PlaylistState* m_playlist = nullptr;
    QUrl m_url;
    QString m_displayName;
    int m_loops = 0;
    QVariantMap m_metadata;
    mutable QString m_pathCache;
    mutable QString m_timeCache;
    mutable QString m_jsonCache;
};

QDebug operator<<(QDebug debug, const PlaylistEntry& entry);
QDebug operator<<(QDebug debug, const QPointer<PlaylistEntry>& entry);

} // namespace orlamo::state
