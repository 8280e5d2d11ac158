/*
 * Declares the settings object that QML binds to, with writable properties for opacity, the
 * logging switch and the log directory, and read-only ones derived from the directory or asked
 * from the log writer. Opacity and the switch pair a default with an optional user value, while
 * the directory is a bare URL whose invalid state means that none was chosen.
 */
#pragma once

#include "core/StringUtil.h"
#include "data/settings/SettingValue.h"
#include "data/settings/SettingsSection.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orlamo::settings
{

// The "General" group: the cap on player window opacity and the file log, which it keeps the
// application's log writer in step with.
class GeneralSettings : public SettingsSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("GeneralSettings objects must only be bound to in QML, not created")

    Q_PROPERTY(double maxOpacity READ maxOpacity WRITE setMaxOpacity NOTIFY maxOpacityChanged)
    Q_PROPERTY(bool loggingEnabled READ loggingEnabled WRITE setLoggingEnabled NOTIFY loggingEnabledChanged)
    Q_PROPERTY(QUrl loggingDirectory READ loggingDirectory WRITE setLoggingDirectory NOTIFY loggingDirectoryChanged)
    Q_PROPERTY(QString loggingDirectoryDisplayPath READ loggingDirectoryDisplayPath NOTIFY
                   loggingDirectoryDisplayPathChanged)
    Q_PROPERTY(bool loggingDirectorySet READ loggingDirectorySet NOTIFY loggingDirectorySetChanged)
    Q_PROPERTY(QString logFile READ logFile NOTIFY logFileChanged)

public:
    // Also the group that ProgramSettings opens in the store for this section, so renaming it
    // would leave values saved under the old name unread.
    inline static const QString SectionName = StringUtil::safeStaticString("General");

    explicit GeneralSettings(QObject* parent = nullptr);

    const QString& sectionName() const override;
    void readSettings(const QSettings& store) override;
    void writeSettings(QSettings& store) const override;
    QString prettyPrintSettings(const QString& prefix) const override;

    double maxOpacity() const;
    bool loggingEnabled() const;
    // The directory in effect, chosen or temporary; loggingDirectorySet() tells which of the two
    // it is.
    QUrl loggingDirectory() const;
    QString loggingDirectoryDisplayPath() const;
    bool loggingDirectorySet() const;
    // Asked from the log writer on each call and empty when there is no writer.
    QString logFile() const;

public Q_SLOTS:
    void setMaxOpacity(double newMaxOpacity);
    void setLoggingEnabled(bool newLoggingEnabled);
    // An invalid URL is not an error here: it drops the user's choice.
    void setLoggingDirectory(QUrl newLoggingDirectory);

Q_SIGNALS:
    void maxOpacityChanged(double newMaxOpacity);
    void loggingEnabledChanged(bool newLoggingEnabled);
    void loggingDirectoryChanged(QUrl newLoggingDirectory);
    void loggingDirectoryDisplayPathChanged(QString newLoggingDirectoryDisplayPath);
    void loggingDirectorySetChanged(bool newLoggingDirectorySet);
    void logFileChanged(QString newLogFile);

private:
    // Must be called after m_loggingDirectory has its new value, since the signals' arguments are
    // computed from it.
    void emitLoggingDirectoryChanged();

    // Holds the log file while the user has chosen no directory; removed with this object.
    QTemporaryDir m_temporaryDirectory;
    SettingValue<double> m_maxOpacity{0.75};
    SettingValue<bool> m_loggingEnabled{false};
    // Invalid while no directory is chosen.
    QUrl m_loggingDirectory;
};

} // namespace orlamo::settings
