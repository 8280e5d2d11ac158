#include "support/LogCapture.h"

#include "core/LogHandler.h"

#include <QMutexLocker>

#include <atomic>

namespace orlamo::test
{

namespace
{
std::atomic<LogCapture*> current{nullptr};
}

LogCapture::LogCapture()
    : m_outer(current.exchange(this))
{
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    current.store(m_outer);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogCapture* capture = current.load();
    if (capture == nullptr) {
        return;
    }
    {
        QMutexLocker lock(&capture->m_mutex);
        capture->m_entries.append({type, QString::fromUtf8(context.category), message,
                                   LogHandler::messageFormatter(type, context, message)});
    }
    if (capture->m_previous != nullptr) {
        capture->m_previous(type, context, message);
    }
}

QList<LogCapture::Entry> LogCapture::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

QStringList LogCapture::messages() const
{
    QStringList result;
    for (const Entry& entry : entries()) {
        result.append(entry.message);
    }
    return result;
}

QStringList LogCapture::lines() const
{
    QStringList result;
    for (const Entry& entry : entries()) {
        result.append(entry.line);
    }
    return result;
}

bool LogCapture::contains(QtMsgType type, const QString& category, const QString& message) const
{
    for (const Entry& entry : entries()) {
        if (entry.type == type && entry.category == category && entry.message == message) {
            return true;
        }
    }
    return false;
}

qsizetype LogCapture::count(const QString& message) const
{
    qsizetype result = 0;
    for (const Entry& entry : entries()) {
        result += entry.message == message ? 1 : 0;
    }
    return result;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

} // namespace orlamo::test
