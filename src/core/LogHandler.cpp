/*
 * Turns each Qt log message into a line of text, prints it and passes it to the log writer.
 * messageHandler() is the function given to Qt and runs in whichever thread logs; it gets its line
 * from messageFormatter(), which picks a format by message type. The formats live in one static
 * configuration, read here without a lock.
 */
#include "core/LogHandler.h"

#include "core/LogWriter.h"
#include "core/Orlamo.h"
#include "core/QStringFormatter.h"

#include <QStringList>
#include <fmt/chrono.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace orlamo
{

QtMessageHandler LogHandler::getHandler()
{
    return &LogHandler::messageHandler;
}

void LogHandler::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString line = messageFormatter(type, context, message);
    const QByteArray utf8 = line.toUtf8();

    std::FILE* stream = nullptr;
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
    case QtWarningMsg:
        stream = stdout;
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        stream = stderr;
        break;
    }
    if (stream != nullptr) {
        std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stream);
        std::fputc('\n', stream);
        // Flushed per line because Qt ends the process once the handler returns from a fatal
        // message, and buffered output would be lost.
        std::fflush(stream);
    }

    // Without an application object or a writer the line is only printed.
    if (Orlamo* app = Orlamo::instance()) {
        if (LogWriter* writer = app->logWriter()) {
            writer->logLine(line);
        }
    }
}

QString LogHandler::typeText(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("debug");
    case QtInfoMsg:
        return QStringLiteral("info");
    case QtWarningMsg:
        return QStringLiteral("warn");
    case QtCriticalMsg:
        return QStringLiteral("crit");
    case QtFatalMsg:
        return QStringLiteral("fatal");
    }
    return {};
}

QString LogHandler::messageFormatter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const auto wholeSeconds = floor<seconds>(now);
    const std::time_t seconds = static_cast<std::time_t>(wholeSeconds.count());
    std::tm time{};
    // The reentrant variant fills a local struct, as several threads may format at the same time.
    if (localtime_r(&seconds, &time) == nullptr) {
        throw fmt::format_error("time_t value out of range");
    }
    // Both values are rounded down, so the difference stays within 0 to 999: 1700000000123 ms
    // since the epoch gives 1700000000 whole seconds and 123 here.
    const qint64 msec = static_cast<qint64>(floor<milliseconds>(now).count()) -
                        static_cast<qint64>(wholeSeconds.count()) * 1000;

    const std::string* format = nullptr;
    switch (type) {
    case QtDebugMsg:
        format = &config.getDebugFormat();
        break;
    case QtWarningMsg:
        format = &config.getWarningFormat();
        break;
    case QtCriticalMsg:
        format = &config.getCriticalFormat();
        break;
    case QtFatalMsg:
        format = &config.getFatalFormat();
        break;
    case QtInfoMsg:
        format = &config.getInfoFormat();
        break;
    }
    if (format == nullptr) {
        return {};
    }

    const QString typeName = typeText(type);
    // A count of -1 shortens nothing, so formats get the full category.
    const QString category = shortenCategory(context.category, -1);
    // Qt leaves file and function null when a build records no message context, and fmt cannot
    // format a null C string.
    const char* file = context.file != nullptr ? context.file : "";
    const char* function = context.function != nullptr ? context.function : "";
    const int line = context.line;
    const int version = context.version;
    // A message of 20000 characters keeps its first 16384, followed by a note giving 20000.
    const QString shown = message.size() <= MaxMessageLength
                              ? message
                              : message.left(MaxMessageLength) +
                                    QStringLiteral(" [... %1 characters in all]").arg(message.size());

    // The format is known only at run time, so a configured format may use just these argument
    // names; an unknown one makes fmt throw.
    const std::string text = fmt::vformat(
        *format, fmt::make_format_args(fmt::arg("type", typeName), fmt::arg("category", category),
                                       fmt::arg("file", file), fmt::arg("function", function),
                                       fmt::arg("line", line), fmt::arg("version", version),
                                       fmt::arg("msg", shown), fmt::arg("time", time),
                                       fmt::arg("msec", msec)));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Cuts the first count parts of a dotted category to one letter. The count is capped at one less
// than the number of parts, so the last stays whole: orlamo.core.LogWriter with 2, or with 9,
// gives o.c.LogWriter.
QString LogHandler::shortenCategory(const char* category, qint64 count)
{
    const QString text = category != nullptr ? QString::fromUtf8(category) : QString();
    QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const qint64 shortened = count <= 0 ? 0 : std::min<qint64>(count, parts.size() - 1);
    for (qint64 i = 0; i < shortened; ++i) {
        QString& part = parts[i];
        // An empty part becomes a dash, so a..b with 2 gives a.-.b.
        part = part.isEmpty() ? QStringLiteral("-") : part.left(1);
    }
    return parts.join(QLatin1Char('.'));
}

LoggingConfig& LogHandler::getConfig()
{
    return config;
}

void LogHandler::setConfig(const LoggingConfig& newConfig)
{
    // getConfig() hands out this same object, so a caller may pass it straight back.
    if (&newConfig == &config) {
        return;
    }
    config.setDebugFormat(newConfig.getDebugFormat());
    config.setInfoFormat(newConfig.getInfoFormat());
    config.setWarningFormat(newConfig.getWarningFormat());
    config.setCriticalFormat(newConfig.getCriticalFormat());
    config.setFatalFormat(newConfig.getFatalFormat());
}

} // namespace orlamo
