/*
 * Moves the dashboard's window values between a QSettings store, typed fields and change signals.
 * Loading goes through the public setters, so a value read from the store can notify listeners
 * just as an edit does. Each key is spelled out separately in the read, write and print functions,
 * and a new setting has to be added to all three.
 */
#include "data/settings/DashboardWindowSettings.h"

#include <QStringList>

namespace orlamo::settings
{

DashboardWindowSettings::DashboardWindowSettings(QObject* parent)
    : SettingsSection(parent)
{
}

const QString& DashboardWindowSettings::sectionName() const
{
    return SectionName;
}

void DashboardWindowSettings::readSettings(const QSettings& store)
{
    // The fallback is the field's default, not its current value, so reading a store without "x"
    // puts an earlier change back to the default.
    setX(store.value("x", m_x.defaultValue()).toReal());
    setY(store.value("y", m_y.defaultValue()).toReal());
    setHeight(store.value("height", m_height.defaultValue()).toReal());
    setWidth(store.value("width", m_width.defaultValue()).toReal());
    setMaximized(store.value("maximized", m_maximized.defaultValue()).toBool());
    setArrangerSnapToTiles(store.value("arrangerSnapToTiles", m_arrangerSnapToTiles.defaultValue()).toBool());
}

void DashboardWindowSettings::writeSettings(QSettings& store) const
{
    // The keys carry no group name, so they land in whichever group the store has open. They must
    // match those in readSettings, or the value is not found on the next load.
    store.setValue("x", x());
    store.setValue("y", y());
    store.setValue("height", height());
    store.setValue("width", width());
    store.setValue("maximized", maximized());
    store.setValue("arrangerSnapToTiles", arrangerSnapToTiles());
}

QString DashboardWindowSettings::prettyPrintSettings(const QString& prefix) const
{
    // The breaks go only between the six fields, so the text does not end with one.
    return QStringList{
        formatField(prefix, "x", x()),
        formatField(prefix, "y", y()),
        formatField(prefix, "width", width()),
        formatField(prefix, "height", height()),
        formatField(prefix, "maximized", maximized()),
        formatField(prefix, "arrangerSnapToTiles", arrangerSnapToTiles()),
    }
        .join(QLatin1Char('\n'));
}

double DashboardWindowSettings::x() const
{
    return m_x.value();
}

double DashboardWindowSettings::y() const
{
    return m_y.value();
}

double DashboardWindowSettings::height() const
{
    return m_height.value();
}

double DashboardWindowSettings::width() const
{
    return m_width.value();
}

bool DashboardWindowSettings::maximized() const
{
    return m_maximized.value();
}

bool DashboardWindowSettings::arrangerSnapToTiles() const
{
    return m_arrangerSnapToTiles.value();
}

void DashboardWindowSettings::setX(double x)
{
    // The signal is sent only if set answers true, and after it has run, so a slot that calls x()
    // sees the field as set left it.
    if (m_x.set(x)) {
        Q_EMIT xChanged(x);
    }
}

void DashboardWindowSettings::setY(double y)
{
    if (m_y.set(y)) {
        Q_EMIT yChanged(y);
    }
}

void DashboardWindowSettings::setHeight(double height)
{
    if (m_height.set(height)) {
        Q_EMIT heightChanged(height);
    }
}

void DashboardWindowSettings::setWidth(double width)
{
    if (m_width.set(width)) {
        Q_EMIT widthChanged(width);
    }
}

void DashboardWindowSettings::setMaximized(bool maximized)
{
    if (m_maximized.set(maximized)) {
        Q_EMIT maximizedChanged(maximized);
    }
}

void DashboardWindowSettings::setArrangerSnapToTiles(bool snapToTiles)
{
    if (m_arrangerSnapToTiles.set(snapToTiles)) {
        Q_EMIT arrangerSnapToTilesChanged(snapToTiles);
    }
}

} // namespace orlamo::settings
