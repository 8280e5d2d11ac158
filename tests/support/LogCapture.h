#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace orlamo::test
{

// Records every log message while it lives, from any thread, then hands each on to the handler
// that was installed before the first capture. Captures may nest: each records what is logged
// while it lives.
class LogCapture
{
public:
    struct Entry
    {
        QtMsgType type;
        QString category;
        QString message;
        QString line; // as the program's handler formats it
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Entry> entries() const;
    QStringList messages() const;
    QStringList lines() const;
    bool contains(QtMsgType type, const QString& category, const QString& message) const;
    qsizetype count(const QString& message) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    void record(const Entry& entry);

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};

} // namespace orlamo::test
