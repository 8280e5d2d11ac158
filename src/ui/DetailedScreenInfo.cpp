/*
 * Follows a window to its screen and republishes that screen's properties. A new window arrives in
 * onWindowChanged(), which moves the screenChanged connection over and passes the window's screen
 * to onScreenChanged(). That method swaps m_screen, announces the properties in which a new screen
 * differs from the previous one and connects to its signals. The getters read m_screen at the time
 * of the call and give empty values, or an index of -1, while it is null.
 */
#include "ui/DetailedScreenInfo.h"

#include <QGuiApplication>
#include <QLoggingCategory>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_ui_DetailedScreenInfo, "orlamo.ui.DetailedScreenInfo")
}

namespace orlamo::ui
{

DetailedScreenInfo::DetailedScreenInfo(QQuickItem* parent)
    : QQuickItem(parent)
{
    connect(this, &QQuickItem::windowChanged, this, &DetailedScreenInfo::onWindowChanged);
    // An item made with a parent inside a window gets no windowChanged for it.
    if (QQuickWindow* current = window()) {
        m_window = current;
        // Set directly instead of through onScreenChanged(): nothing can be connected to this
        // item's signals during construction, so there is nobody to notify.
        if (QScreen* screen = current->screen()) {
            m_screen = screen;
            connectScreenSignals();
        }
        connect(current, &QWindow::screenChanged, this, &DetailedScreenInfo::onScreenChanged);
    }
}

DetailedScreenInfo::~DetailedScreenInfo()
{
    // QQuickItem's destructor still reports leaving the window, when this part of the object is
    // already gone.
    disconnect(this, &QQuickItem::windowChanged, this, &DetailedScreenInfo::onWindowChanged);
}

qsizetype DetailedScreenInfo::index() const
{
    return getScreenIndex(m_screen.data());
}

QString DetailedScreenInfo::name() const
{
    return m_screen ? m_screen->name() : QString();
}

QRect DetailedScreenInfo::geometry() const
{
    return m_screen ? m_screen->geometry() : QRect();
}

QRect DetailedScreenInfo::availableGeometry() const
{
    return m_screen ? m_screen->availableGeometry() : QRect();
}

QRect DetailedScreenInfo::virtualGeometry() const
{
    return m_screen ? m_screen->virtualGeometry() : QRect();
}

QRect DetailedScreenInfo::availableVirtualGeometry() const
{
    return m_screen ? m_screen->availableVirtualGeometry() : QRect();
}

QScreen* DetailedScreenInfo::wrappedScreen() const
{
    return m_screen.data();
}

qsizetype DetailedScreenInfo::getScreenIndex(const QScreen* screen)
{
    if (screen == nullptr) {
        return -1;
    }
    return QGuiApplication::screens().indexOf(screen);
}

void DetailedScreenInfo::onWindowChanged(QQuickWindow* newWindow)
{
    // Also keeps a repeated report of the same window from connecting screenChanged twice.
    if (m_window.data() == newWindow) {
        return;
    }
    QQuickWindow* previous = m_window.data();
    m_window = newWindow;
    if (previous != nullptr) {
        // Without this the window left behind would go on steering m_screen whenever it moved to
        // another display.
        disconnect(previous, &QWindow::screenChanged, this, nullptr);
    }
    if (newWindow == nullptr) {
        onScreenChanged(nullptr);
        return;
    }
    connect(newWindow, &QWindow::screenChanged, this, &DetailedScreenInfo::onScreenChanged);
    // The new window may already lie on another screen and sends no screenChanged for that, so its
    // current screen is taken over here.
    onScreenChanged(newWindow->screen());
}

void DetailedScreenInfo::onScreenChanged(QScreen* newScreen)
{
    if (m_screen.data() == newScreen) {
        return;
    }
    QScreen* previous = m_screen.data();
    m_screen = newScreen;
    if (previous != nullptr) {
        // Drops every connection from the old screen to this item at once, including the lambda's,
        // which could not be named in a disconnect.
        disconnect(previous, nullptr, this, nullptr);
    }
    qCDebug(_logger_orlamo_ui_DetailedScreenInfo)
        << "Screen changed to" << (newScreen != nullptr ? newScreen->name() : QStringLiteral("[null]"));

    if (newScreen != nullptr) {
        // With no previous screen there is nothing to compare with, so each property is announced.
        // Otherwise only differences are: between two displays of one virtual desktop, the index
        // and geometry signals go out, but virtualGeometryChanged does not.
        const bool all = previous == nullptr;
        if (all || getScreenIndex(previous) != getScreenIndex(newScreen)) {
            Q_EMIT indexChanged(getScreenIndex(newScreen));
        }
        if (all || previous->name() != newScreen->name()) {
            Q_EMIT nameChanged(newScreen->name());
        }
        if (all || previous->geometry() != newScreen->geometry()) {
            Q_EMIT geometryChanged(newScreen->geometry());
        }
        if (all || previous->availableGeometry() != newScreen->availableGeometry()) {
            Q_EMIT availableGeometryChanged(newScreen->availableGeometry());
        }
        if (all || previous->virtualGeometry() != newScreen->virtualGeometry()) {
            Q_EMIT virtualGeometryChanged(newScreen->virtualGeometry());
        }
        if (all || previous->availableVirtualGeometry() != newScreen->availableVirtualGeometry()) {
            Q_EMIT availableVirtualGeometryChanged(newScreen->availableVirtualGeometry());
        }
        connectScreenSignals();
    }
    // Sent last, when m_screen and its connections are already in place for any handler that reads
    // back.
    Q_EMIT wrappedScreenChanged(newScreen);
}

void DetailedScreenInfo::connectScreenSignals()
{
    // The lambda below may keep this raw pointer, because it runs only when that same screen
    // emits.
    const QScreen* screen = m_screen.data();
    connect(screen, &QScreen::geometryChanged, this, &DetailedScreenInfo::geometryChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &DetailedScreenInfo::availableGeometryChanged);
    connect(screen, &QScreen::virtualGeometryChanged, this, &DetailedScreenInfo::virtualGeometryChanged);
    // QScreen announces its available virtual geometry through virtualGeometryChanged; it has no
    // signal of its own for it.
    connect(screen, &QScreen::virtualGeometryChanged, this,
            [this, screen] { Q_EMIT availableVirtualGeometryChanged(screen->availableVirtualGeometry()); });
}

} // namespace orlamo::ui
