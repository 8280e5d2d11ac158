/*
 * Declares the state of one player window as properties that QML can bind to and C++ can set
 * through the same slots. Those slots feed the change signals, while a tiling request is an event
 * with no stored value behind it. The two base templates connect the class to session records and
 * to cloning, and they cover different members: the z order is cloned but not saved.
 */
#pragma once

#include "data/session/PlayerWindow.h"
#include "data/state/Cloneable.h"
#include "data/state/SaveableState.h"
#include "ui/constants/OrlamoEnum.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <limits>

namespace orlamo::state
{

// Where and how a player's overlay window is shown. The geometry is kept in fractions of the
// display's available geometry; the QML window follows the change signals and writes back what
// the user does. Tiling requests are only passed on: the window computes its tile itself.
class PlayerWindowState : public QObject,
                          public SaveableState<session::PlayerWindow>,
                          public Cloneable<PlayerWindowState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PlayerWindowState objects must only be bound to in QML, not created")

    Q_PROPERTY(QQuickWindow* windowHandle READ windowHandle WRITE setWindowHandle NOTIFY windowHandleChanged FINAL)
    Q_PROPERTY(QRectF geometry READ geometry WRITE setGeometry NOTIFY geometryChanged FINAL)
    Q_PROPERTY(double x READ x WRITE setX NOTIFY xChanged FINAL)
    Q_PROPERTY(double y READ y WRITE setY NOTIFY yChanged FINAL)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY heightChanged FINAL)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged FINAL)
    Q_PROPERTY(qsizetype displayIndex READ displayIndex WRITE setDisplayIndex NOTIFY displayIndexChanged FINAL)
    Q_PROPERTY(int z READ z WRITE setZ NOTIFY zChanged FINAL)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged FINAL)
    Q_PROPERTY(bool repositionMode READ repositionMode WRITE setRepositionMode NOTIFY repositionModeChanged FINAL)
    Q_PROPERTY(bool identifyWindow READ identifyWindow WRITE setIdentifyWindow NOTIFY identifyWindowChanged FINAL)
    Q_PROPERTY(Qt::AspectRatioMode aspectRatioMode READ aspectRatioMode WRITE setAspectRatioMode NOTIFY
                   aspectRatioModeChanged FINAL)

public:
    // The timer takes a 32-bit count of milliseconds; longer identifications are cut to that.
    static constexpr int MaxIdentifyMilliseconds = std::numeric_limits<int>::max();

    explicit PlayerWindowState(QObject* parent = nullptr);

    // Null until a window has been set, and again once that window is destroyed.
    QQuickWindow* windowHandle() const;
    QRectF geometry() const;
    double x() const;
    double y() const;
    double height() const;
    double width() const;
    // Is -1 until a display is set, and after loading a record that names none.
    qsizetype displayIndex() const;
    int z() const;
    double opacity() const;
    bool repositionMode() const;
    bool identifyWindow() const;
    Qt::AspectRatioMode aspectRatioMode() const;

    // Shows the identification overlay for that long; zero or less does nothing.
    Q_INVOKABLE void identifyWindowFor(int identifyForSeconds);
    // The overload above forwards here, so both share the same limits.
    void identifyWindowFor(std::chrono::seconds identifyFor);

    void copyToClone(PlayerWindowState* clone) const override;

public Q_SLOTS:
    void setWindowHandle(QQuickWindow* newWindowHandle);
    void setGeometry(const QRectF& newGeometry);
    // Setting x or y keeps the opposite edge in place and so changes the size too; setting height
    // or width keeps the top left corner.
    void setX(double newX);
    void setY(double newY);
    void setHeight(double newHeight);
    void setWidth(double newWidth);
    void setDisplayIndex(qsizetype newDisplayIndex);
    void setZ(int newZ);
    void setOpacity(double newOpacity);
    void setRepositionMode(bool newRepositionMode);
    void setIdentifyWindow(bool newIdentifyWindow);
    void setAspectRatioMode(Qt::AspectRatioMode newAspectRatioMode);
    void loadSession(const session::PlayerWindow& record) override;
    // Throws the session constraint exception for the first member out of its limits.
    void saveSession(session::PlayerWindow* record) override;
    // Also identifies the window for a few seconds, before the request is passed on.
    void requestArrangeWindow(ui::OrlamoEnum::ArrangeWindowMode mode);
    void onIdentifyWindowTimeout();

Q_SIGNALS:
    void windowHandleChanged(QQuickWindow* newWindowHandle);
    // Comes before the signals of the single components, and by then all four getters return the
    // new values.
    void geometryChanged(const QRectF& newGeometry);
    void xChanged(double newX);
    void yChanged(double newY);
    void heightChanged(double newHeight);
    void widthChanged(double newWidth);
    void displayIndexChanged(qsizetype newDisplayIndex);
    void zChanged(int newZ);
    void opacityChanged(double newOpacity);
    void repositionModeChanged(bool newRepositionMode);
    void identifyWindowChanged(bool newIdentifyWindow);
    void aspectRatioModeChanged(Qt::AspectRatioMode newAspectRatioMode);
    // Emitted for each request, even when the same mode is asked for twice in a row.
    void arrangeWindowRequested(ui::OrlamoEnum::ArrangeWindowMode mode);

private:
    void startIdentifyCountdown(std::chrono::milliseconds duration);

    QPointer<QQuickWindow> m_windowHandle;
    // On an available area of 1920 by 1080 this is a window of 960 by 540 at 480, 270.
    QRectF m_geometry{0.25, 0.25, 0.5, 0.5};
    qsizetype m_displayIndex = -1;
    int m_z = 0;
    // Applies to new players only; loadSession uses its own fallback when a record has no opacity.
    double m_opacity = 0.5;
    bool m_repositionMode = false;
    bool m_identifyWindow = false;
    Qt::AspectRatioMode m_aspectRatioMode = Qt::KeepAspectRatio;
    // Created as a child of this object, which deletes it; the QPointer only refers to it.
    QPointer<QTimer> m_identifyTimer;
};

} // namespace orlamo::state
