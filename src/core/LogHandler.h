#pragma once

#include "core/LoggingConfig.h"

#include <QString>
#include <QtGlobal>

namespace orlamo
{

// The process-wide message handler: formats, prints and hands every line to the log writer.
class LogHandler
{
public:
    // A message longer than this is cut to it, with its full length noted: every line is held
    // in the log writer's buffer, so none may grow to megabytes.
    static constexpr qsizetype MaxMessageLength = 16384;

    static QtMessageHandler getHandler();
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static QString messageFormatter(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static QString shortenCategory(const char* category, qint64 count);
    static QString typeText(QtMsgType type);

    static LoggingConfig& getConfig();
    static void setConfig(const LoggingConfig& config);

private:
    inline static LoggingConfig config;
};

} // namespace orlamo
