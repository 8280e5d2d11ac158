/*
 * Exposes the dashboard's settings to QML as properties while keeping creation in C++. Each
 * property ties together a getter, a setter slot and a change signal, and bindings refresh through
 * that signal. The section interface loads, saves and prints the same values.
 */
#pragma once

#include "core/StringUtil.h"
#include "data/settings/SettingValue.h"
#include "data/settings/SettingsSection.h"

#include <QtQml/qqmlregistration.h>

namespace orlamo::settings
{

// The "DashboardWindow" group: the dashboard's geometry as its window reports it, and the
// arranger's snap switch.
class DashboardWindowSettings : public SettingsSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DashboardWindowSettings objects must only be bound to in QML, not created")

    Q_PROPERTY(double x READ x WRITE setX NOTIFY xChanged)
    Q_PROPERTY(double y READ y WRITE setY NOTIFY yChanged)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(bool maximized READ maximized WRITE setMaximized NOTIFY maximizedChanged)
    Q_PROPERTY(bool arrangerSnapToTiles READ arrangerSnapToTiles WRITE setArrangerSnapToTiles NOTIFY
                   arrangerSnapToTilesChanged)

public:
    // Being inline, the constant can be defined in the header and is still one object across all
    // translation units.
    inline static const QString SectionName = StringUtil::safeStaticString("DashboardWindow");

    // A parent given here owns the section in the usual QObject way; without one, the creator must
    // manage its lifetime.
    explicit DashboardWindowSettings(QObject* parent = nullptr);

    const QString& sectionName() const override;
    void readSettings(const QSettings& store) override;
    void writeSettings(QSettings& store) const override;
    QString prettyPrintSettings(const QString& prefix) const override;

    double x() const;
    double y() const;
    double height() const;
    double width() const;
    bool maximized() const;
    bool arrangerSnapToTiles() const;

public Q_SLOTS:
    void setX(double x);
    void setY(double y);
    void setHeight(double height);
    void setWidth(double width);
    void setMaximized(bool maximized);
    void setArrangerSnapToTiles(bool snapToTiles);

Q_SIGNALS:
    // Each signal carries the new value and is named by its property's NOTIFY, so a renamed signal
    // must be changed there too.
    void xChanged(double x);
    void yChanged(double y);
    void heightChanged(double height);
    void widthChanged(double width);
    void maximizedChanged(bool maximized);
    void arrangerSnapToTilesChanged(bool snapToTiles);

private:
    SettingValue<double> m_x{0.0};
    SettingValue<double> m_y{0.0};
    // These are the defaults readSettings uses for missing keys: a store with no size gives a
    // window 1080 wide and 720 high.
    SettingValue<double> m_height{720.0};
    SettingValue<double> m_width{1080.0};
    SettingValue<bool> m_maximized{false};
    SettingValue<bool> m_arrangerSnapToTiles{true};
};

} // namespace orlamo::settings
