/*
 * Lets QML bind to the details of a display without having to name one: each property pairs a
 * getter on the tracked screen with a notify signal. The two slots keep the tracking current, one
 * for the item moving to another window, the other for that window moving to another screen.
 * Having no window or no screen is an ordinary state that the getters allow for.
 */
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orlamo::ui
{

// A non-visual item that follows the display its own window lies on and exposes that display's
// index, name and geometries.
class DetailedScreenInfo : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qsizetype index READ index NOTIFY indexChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged FINAL)
    Q_PROPERTY(QRect geometry READ geometry NOTIFY geometryChanged FINAL)
    Q_PROPERTY(QRect availableGeometry READ availableGeometry NOTIFY availableGeometryChanged FINAL)
    Q_PROPERTY(QRect virtualGeometry READ virtualGeometry NOTIFY virtualGeometryChanged FINAL)
    Q_PROPERTY(QRect availableVirtualGeometry READ availableVirtualGeometry NOTIFY availableVirtualGeometryChanged
                   FINAL)
    Q_PROPERTY(QScreen* wrappedScreen READ wrappedScreen NOTIFY wrappedScreenChanged FINAL)

public:
    explicit DetailedScreenInfo(QQuickItem* parent = nullptr);
    ~DetailedScreenInfo() override;

    // -1 while there is no screen.
    qsizetype index() const;
    QString name() const;
    QRect geometry() const;
    QRect availableGeometry() const;
    QRect virtualGeometry() const;
    QRect availableVirtualGeometry() const;
    // Null while there is no screen; the item does not own what it returns.
    QScreen* wrappedScreen() const;

    // Position in the toolkit's live screen list; -1 for null or a screen not in it.
    Q_INVOKABLE static qsizetype getScreenIndex(const QScreen* screen);

Q_SIGNALS:
    void indexChanged(qsizetype index);
    void nameChanged(QString name);
    void geometryChanged(QRect geometry);
    void availableGeometryChanged(QRect availableGeometry);
    void virtualGeometryChanged(QRect virtualGeometry);
    void availableVirtualGeometryChanged(QRect availableVirtualGeometry);
    // Sent on every switch of the tracked screen, also when it becomes null.
    void wrappedScreenChanged(QScreen* screen);

public Q_SLOTS:
    void onScreenChanged(QScreen* newScreen);
    void onWindowChanged(QQuickWindow* newWindow);

private:
    // Needs a non-null m_screen and must run once per tracked screen, as a second call would
    // double each notification.
    void connectScreenSignals();

    // Both pointers turn null by themselves when the window or screen is destroyed.
    QPointer<QQuickWindow> m_window;
    QPointer<QScreen> m_screen;
};

} // namespace orlamo::ui
