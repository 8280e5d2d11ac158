#pragma once

#include "core/QStringFormatter.h"

#include <QObject>
#include <QSettings>
#include <QString>

#include <fmt/format.h>

#include <string_view>

namespace orlamo::settings
{

// One group of the settings store; the store's current group is the section's while it reads
// or writes.
class SettingsSection : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const QString& sectionName() const = 0;
    virtual void readSettings(const QSettings& store) = 0;
    virtual void writeSettings(QSettings& store) const = 0;
    virtual QString prettyPrintSettings(const QString& prefix) const = 0;

protected:
    template <typename T>
    static QString formatField(const QString& prefix, std::string_view fieldName, const T& fieldValue)
    {
        return QString::fromStdString(fmt::format("{prefix}{fieldName} = {fieldValue}", fmt::arg("prefix", prefix),
                                                  fmt::arg("fieldName", fieldName),
                                                  fmt::arg("fieldValue", fieldValue)));
    }
};

} // namespace orlamo::settings
