/*
 * Keeps the look and place of one player window and tells listeners when they change: a setter
 * given the stored value returns early, otherwise it stores first and emits afterwards. The four
 * edge and size setters build a new rectangle and hand it to setGeometry, which does the storing
 * and signalling for them. Identification is a flag plus a single-shot timer that clears it. A
 * session is loaded through the setters, so bound windows follow it, while cloning copies the
 * members silently.
 */
#include "data/state/PlayerWindowState.h"

#include <QLoggingCategory>

#include <algorithm>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_data_state_PlayerWindowState, "orlamo.data.state.PlayerWindowState")
} // namespace orlamo

namespace orlamo::state
{

namespace
{

// The same centred rectangle that a new object starts with. Each value fills in separately, so a
// record that holds only some of the four is completed with these.
constexpr double DefaultX = 0.25;
constexpr double DefaultY = 0.25;
constexpr double DefaultWidth = 0.5;
constexpr double DefaultHeight = 0.5;
// A record without an opacity gets a fainter window than a new player does.
constexpr double DefaultLoadedOpacity = 0.25;
constexpr std::chrono::seconds ArrangeIdentifyTime{5};

} // namespace

PlayerWindowState::PlayerWindowState(QObject* parent)
    : QObject(parent)
    , m_identifyTimer(new QTimer(this))
{
    // One timeout ends one identification; a repeating timer would keep firing after the flag is
    // cleared.
    m_identifyTimer->setSingleShot(true);
    connect(m_identifyTimer.data(), &QTimer::timeout, this, &PlayerWindowState::onIdentifyWindowTimeout);
}

QQuickWindow* PlayerWindowState::windowHandle() const
{
    return m_windowHandle.data();
}

QRectF PlayerWindowState::geometry() const
{
    return m_geometry;
}

double PlayerWindowState::x() const
{
    return m_geometry.x();
}

double PlayerWindowState::y() const
{
    return m_geometry.y();
}

double PlayerWindowState::height() const
{
    return m_geometry.height();
}

double PlayerWindowState::width() const
{
    return m_geometry.width();
}

qsizetype PlayerWindowState::displayIndex() const
{
    return m_displayIndex;
}

int PlayerWindowState::z() const
{
    return m_z;
}

double PlayerWindowState::opacity() const
{
    return m_opacity;
}

bool PlayerWindowState::repositionMode() const
{
    return m_repositionMode;
}

bool PlayerWindowState::identifyWindow() const
{
    return m_identifyWindow;
}

Qt::AspectRatioMode PlayerWindowState::aspectRatioMode() const
{
    return m_aspectRatioMode;
}

void PlayerWindowState::setWindowHandle(QQuickWindow* newWindowHandle)
{
    // The QPointer turns null by itself when the window is destroyed, without a signal, so passing
    // null after that counts as no change.
    if (newWindowHandle == m_windowHandle.data()) {
        return;
    }
    // Only referred to: the window belongs to the QML object tree.
    m_windowHandle = newWindowHandle;
    Q_EMIT windowHandleChanged(newWindowHandle);
}

void PlayerWindowState::setGeometry(const QRectF& newGeometry)
{
    // QRectF equality is fuzzy (relative 1e-12, absolute 1e-12 next to 0), so rounding noise
    // from the window's own arithmetic does not ping-pong between state and window.
    if (newGeometry == m_geometry) {
        return;
    }
    // The old rectangle is needed for the comparisons below, because the member has to hold the
    // new one before listeners run and read it back.
    const QRectF old = m_geometry;
    m_geometry = newGeometry;
    Q_EMIT geometryChanged(newGeometry);
    // Exact comparison per component; a NaN always counts as a change.
    if (newGeometry.x() != old.x()) {
        Q_EMIT xChanged(newGeometry.x());
    }
    if (newGeometry.y() != old.y()) {
        Q_EMIT yChanged(newGeometry.y());
    }
    if (newGeometry.height() != old.height()) {
        Q_EMIT heightChanged(newGeometry.height());
    }
    if (newGeometry.width() != old.width()) {
        Q_EMIT widthChanged(newGeometry.width());
    }
}

void PlayerWindowState::setX(double newX)
{
    if (newX == m_geometry.x()) {
        return;
    }
    // The left edge moves, the right edge stays.
    const double delta = newX - m_geometry.x();
    // From x 0.25 and width 0.5, setX(0.5) gives a delta of 0.25, hence x 0.5 and width 0.25, and
    // both xChanged and widthChanged follow. A move that keeps the size has to go through
    // setGeometry in one call.
    setGeometry(m_geometry.adjusted(delta, 0.0, 0.0, 0.0));
}

void PlayerWindowState::setY(double newY)
{
    if (newY == m_geometry.y()) {
        return;
    }
    // The top edge moves, the bottom edge stays.
    const double delta = newY - m_geometry.y();
    setGeometry(m_geometry.adjusted(0.0, delta, 0.0, 0.0));
}

void PlayerWindowState::setHeight(double newHeight)
{
    if (newHeight == m_geometry.height()) {
        return;
    }
    // The top edge stays and the bottom one moves: at y 0.25, a height of 0.75 instead of 0.5
    // takes the bottom from 0.75 to 1.0. A difference within the fuzzy tolerance gets this far but
    // is dropped by setGeometry.
    QRectF candidate = m_geometry;
    candidate.setHeight(newHeight);
    setGeometry(candidate);
}

void PlayerWindowState::setWidth(double newWidth)
{
    if (newWidth == m_geometry.width()) {
        return;
    }
    QRectF candidate = m_geometry;
    candidate.setWidth(newWidth);
    setGeometry(candidate);
}

void PlayerWindowState::setDisplayIndex(qsizetype newDisplayIndex)
{
    if (newDisplayIndex == m_displayIndex) {
        return;
    }
    m_displayIndex = newDisplayIndex;
    Q_EMIT displayIndexChanged(newDisplayIndex);
}

void PlayerWindowState::setZ(int newZ)
{
    if (newZ == m_z) {
        return;
    }
    m_z = newZ;
    Q_EMIT zChanged(newZ);
}

void PlayerWindowState::setOpacity(double newOpacity)
{
    if (newOpacity == m_opacity) {
        return;
    }
    m_opacity = newOpacity;
    Q_EMIT opacityChanged(newOpacity);
}

void PlayerWindowState::setRepositionMode(bool newRepositionMode)
{
    if (newRepositionMode == m_repositionMode) {
        return;
    }
    m_repositionMode = newRepositionMode;
    Q_EMIT repositionModeChanged(newRepositionMode);
    // The window takes input in adjustment mode, so bring it to the user.
    if (newRepositionMode && !m_windowHandle.isNull()) {
        if (!m_windowHandle->isActive()) {
            m_windowHandle->requestActivate();
        }
        // Looked at again because the pointer turns null if the window is destroyed while
        // activation is requested. An active window skips the request but is still raised.
        if (!m_windowHandle.isNull()) {
            m_windowHandle->raise();
        }
    }
}

void PlayerWindowState::setIdentifyWindow(bool newIdentifyWindow)
{
    if (newIdentifyWindow == m_identifyWindow) {
        return;
    }
    m_identifyWindow = newIdentifyWindow;
    // Any real change of the flag cancels the countdown, so an old timeout cannot end an
    // identification that was switched on later by hand. Setting true while it is already true
    // returns above and leaves a countdown running.
    m_identifyTimer->stop();
    Q_EMIT identifyWindowChanged(newIdentifyWindow);
}

void PlayerWindowState::setAspectRatioMode(Qt::AspectRatioMode newAspectRatioMode)
{
    if (newAspectRatioMode == m_aspectRatioMode) {
        return;
    }
    m_aspectRatioMode = newAspectRatioMode;
    Q_EMIT aspectRatioModeChanged(newAspectRatioMode);
}

void PlayerWindowState::identifyWindowFor(int identifyForSeconds)
{
    identifyWindowFor(std::chrono::seconds(identifyForSeconds));
}

void PlayerWindowState::identifyWindowFor(std::chrono::seconds identifyFor)
{
    if (identifyFor <= std::chrono::seconds::zero()) {
        return;
    }
    // Clamped before converting, so that no count from QML can overflow the milliseconds.
    constexpr auto longest = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::milliseconds(MaxIdentifyMilliseconds));
    // The limit is 2147483 whole seconds: that many become 2147483000 ms, while 2147484 would no
    // longer fit an int and gets the maximum of 2147483647 ms.
    const std::chrono::milliseconds duration =
        identifyFor > longest ? std::chrono::milliseconds(MaxIdentifyMilliseconds)
                              : std::chrono::duration_cast<std::chrono::milliseconds>(identifyFor);
    startIdentifyCountdown(duration);
}

void PlayerWindowState::startIdentifyCountdown(std::chrono::milliseconds duration)
{
    // The flag has to be set before the timer starts, since setIdentifyWindow stops the timer.
    if (!m_identifyWindow) {
        setIdentifyWindow(true);
    }
    // Restarts a countdown in progress.
    m_identifyTimer->start(static_cast<int>(std::min<std::chrono::milliseconds::rep>(duration.count(),
                                                                                    MaxIdentifyMilliseconds)));
}

void PlayerWindowState::onIdentifyWindowTimeout()
{
    if (m_identifyWindow) {
        setIdentifyWindow(false);
    }
}

void PlayerWindowState::requestArrangeWindow(ui::OrlamoEnum::ArrangeWindowMode mode)
{
    // Goes through the shared countdown, so it also replaces one in progress: an identification
    // with a minute left now ends after five seconds, and one switched on without a time limit
    // ends then too.
    identifyWindowFor(ArrangeIdentifyTime);
    Q_EMIT arrangeWindowRequested(mode);
}

void PlayerWindowState::loadSession(const session::PlayerWindow& record)
{
    // Set as one rectangle, because separate calls would interfere: setX after setWidth would
    // change the width again. The z order, reposition mode and identification are not part of the
    // record and stay as they are.
    setGeometry(QRectF(record.x().value_or(DefaultX), record.y().value_or(DefaultY),
                       record.width().value_or(DefaultWidth), record.height().value_or(DefaultHeight)));
    setDisplayIndex(static_cast<qsizetype>(record.displayIndex().value_or(-1)));
    setOpacity(record.opacity().value_or(DefaultLoadedOpacity));
    if (!record.aspectRatioMode().has_value()) {
        setAspectRatioMode(Qt::KeepAspectRatio);
        return;
    }
    switch (*record.aspectRatioMode()) {
    case session::AspectRatioMode::Scale:
        setAspectRatioMode(Qt::KeepAspectRatio);
        break;
    case session::AspectRatioMode::Stretch:
        setAspectRatioMode(Qt::IgnoreAspectRatio);
        break;
    case session::AspectRatioMode::Crop:
        setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
        break;
    }
}

void PlayerWindowState::saveSession(session::PlayerWindow* record)
{
    // Each write checks the record's limit and throws on the first member outside it.
    record->height(m_geometry.height());
    record->width(m_geometry.width());
    record->x(m_geometry.x());
    record->y(m_geometry.y());
    record->displayIndex(static_cast<std::int64_t>(m_displayIndex));
    record->opacity(m_opacity);
    switch (m_aspectRatioMode) {
    case Qt::IgnoreAspectRatio:
        record->aspectRatioMode(session::AspectRatioMode::Stretch);
        break;
    case Qt::KeepAspectRatio:
        record->aspectRatioMode(session::AspectRatioMode::Scale);
        break;
    case Qt::KeepAspectRatioByExpanding:
        record->aspectRatioMode(session::AspectRatioMode::Crop);
        break;
    }
}

void PlayerWindowState::copyToClone(PlayerWindowState* clone) const
{
    if (clone == nullptr) {
        return;
    }
    // Assigned directly, so the clone emits nothing. The window handle, reposition mode and
    // identification are left out, as they concern the window on screen that belongs to the
    // source.
    clone->m_geometry = m_geometry;
    clone->m_displayIndex = m_displayIndex;
    clone->m_z = m_z;
    clone->m_opacity = m_opacity;
    clone->m_aspectRatioMode = m_aspectRatioMode;
}

} // namespace orlamo::state
