/*
 * Offers the toolkit's screens to QML as a flat list model, one row per screen. m_screens is a
 * snapshot, taken at construction and replaced as a whole when a screen is added or removed, so
 * row count, data and index lookups agree with each other between resets. Looking up a screen by
 * index also copes with a display that is no longer there, by choosing another.
 */
#include "ui/ScreenList.h"

#include "core/Orlamo.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlEngine>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_ui_ScreenList, "orlamo.ui.ScreenList")
}

namespace orlamo::ui
{

namespace
{
// A parentless object returned to QML from an invokable would belong to the script engine, which
// deletes it when it collects garbage; the toolkit owns its screens.
QScreen* keptByToolkit(QScreen* screen)
{
    if (screen != nullptr) {
        QQmlEngine::setObjectOwnership(screen, QQmlEngine::CppOwnership);
    }
    return screen;
}
} // namespace

ScreenList::ScreenList(QObject* parent)
    : QAbstractListModel(parent)
    , m_screens(QGuiApplication::screens())
{
    // The application object has to exist by now, as it sends all three signals.
    Orlamo* app = Orlamo::instance();
    connect(app, &QGuiApplication::screenAdded, this, &ScreenList::onScreensChanged);
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenList::onScreensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenList::primaryScreenChanged);
}

ScreenList::~ScreenList() = default;

QScreen* ScreenList::primaryScreen() const
{
    return QGuiApplication::primaryScreen();
}

const QList<QScreen*>& ScreenList::screens() const
{
    return m_screens;
}

int ScreenList::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent);
    return static_cast<int>(m_screens.size());
}

QVariant ScreenList::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // An invalid index has row -1 and ends here too.
    if (row < 0 || row >= m_screens.size() || role != Qt::DisplayRole) {
        return {};
    }
    // The display role carries the screen pointer itself, not a text.
    return QVariant::fromValue(m_screens.at(row));
}

Qt::ItemFlags ScreenList::flags(const QModelIndex& index) const
{
    Q_UNUSED(index);
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

qsizetype ScreenList::indexOf(const QScreen* screen) const
{
    if (screen == nullptr) {
        return -1;
    }
    return m_screens.indexOf(screen);
}

QScreen* ScreenList::screenForIndex(qsizetype index) const
{
    // Ownership is settled here, on the way out to QML, so lookUpScreen() stays a plain lookup.
    return keptByToolkit(lookUpScreen(index));
}

QScreen* ScreenList::lookUpScreen(qsizetype index) const
{
    // A negative index stands for the primary screen.
    if (index < 0) {
        return QGuiApplication::primaryScreen();
    }
    if (index < m_screens.size()) {
        return m_screens.at(index);
    }
    if (m_screens.isEmpty()) {
        // No display to fall back to; the primary screen is the toolkit's own answer (null when
        // it has none either).
        return QGuiApplication::primaryScreen();
    }
    // Index 2 with two displays present logs display 3 of only 2 and yields the screen at index 1.
    qCInfo(_logger_orlamo_ui_ScreenList) << "Window was originally on display" << index + 1 << "but only"
                                         << m_screens.size()
                                         << "displays are currently present, reassigning to display"
                                         << m_screens.size();
    return m_screens.last();
}

void ScreenList::onScreensChanged()
{
    // The snapshot may change only between these two calls; otherwise views would go on using rows
    // that no longer exist.
    beginResetModel();
    m_screens = QGuiApplication::screens();
    endResetModel();
    // Sent after the reset has ended, so handlers find the model and screens() already up to date.
    Q_EMIT screensChanged();
}

} // namespace orlamo::ui
