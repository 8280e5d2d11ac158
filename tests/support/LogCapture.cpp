/*
 * Feeds log messages to the living captures through one message handler, installed by the first
 * capture and taken out by the last. The registry's lock guards the list of captures, and each
 * capture's own lock guards its entries. When both are needed, the registry's is taken first;
 * keeping that order avoids a deadlock.
 */
#include "support/LogCapture.h"

#include "core/LogHandler.h"

#include <QMutexLocker>

#include <utility>

namespace orlamo::test
{

namespace
{

// The captures alive, oldest first, and the handler the oldest replaced. Messages come from any
// thread, so the handler finds the captures here, under the lock that their destructors take too.
struct Registry
{
    QMutex mutex;
    QList<LogCapture*> captures;
    QtMessageHandler previous = nullptr;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

LogCapture::LogCapture()
{
    Registry& shared = registry();
    const QMutexLocker lock(&shared.mutex);
    if (shared.captures.isEmpty()) {
        shared.previous = qInstallMessageHandler(&LogCapture::handler);
    }
    shared.captures.append(this);
}

LogCapture::~LogCapture()
{
    Registry& shared = registry();
    const QMutexLocker lock(&shared.mutex);
    shared.captures.removeOne(this);
    // Captures may end in any order, since only an empty list brings the earlier handler back.
    if (shared.captures.isEmpty()) {
        qInstallMessageHandler(shared.previous);
        shared.previous = nullptr;
    }
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Built before the lock is taken, so formatting does not hold up other threads.
    const Entry entry{type, QString::fromUtf8(context.category), message,
                      LogHandler::messageFormatter(type, context, message)};
    QtMessageHandler previous = nullptr;
    {
        Registry& shared = registry();
        const QMutexLocker lock(&shared.mutex);
        // Holding the lock keeps a capture on another thread from being destroyed while it
        // records.
        for (LogCapture* capture : std::as_const(shared.captures)) {
            capture->record(entry);
        }
        previous = shared.previous;
    }
    // Called after the lock is released, so a handler that logs again does not block on it. The
    // pointer can be null when the last capture ended meanwhile.
    if (previous != nullptr) {
        previous(type, context, message);
    }
}

void LogCapture::record(const Entry& entry)
{
    const QMutexLocker lock(&m_mutex);
    m_entries.append(entry);
}

QList<LogCapture::Entry> LogCapture::entries() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, so the readers below loop over a snapshot while other threads go on logging.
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
