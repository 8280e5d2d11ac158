#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace orlamo::bundle
{

// Writes blocks on a thread of its own, in the order they come, so that the caller can read and
// check the next block while this one goes to disk. A block may be a view of one of the caller's
// buffers, which the caller must leave alone until waitForBuffer says that it has been written.
// After the first failed write, nothing more is written.
class AsyncFileWriter
{
public:
    static constexpr int NoBuffer = -1;

    struct Failure
    {
        QFileDevice::FileError error = QFileDevice::WriteError;
        QString errorString;
    };
    // Writes a whole block at its offset (-1: after the previous one); nothing when it worked.
    using Sink = std::function<std::optional<Failure>(const QByteArray& block, qint64 offset)>;

    // Appends every block to the open file. With a writeback step, the system is asked to start
    // writing the file to disk each time that many more bytes were appended, so that a sync at the
    // end finds little left to do.
    explicit AsyncFileWriter(QFileDevice& file, qint64 writebackStep = 0);
    explicit AsyncFileWriter(Sink sink);
    // Drops what is still queued; the file is left to its owner.
    ~AsyncFileWriter();

    AsyncFileWriter(const AsyncFileWriter&) = delete;
    AsyncFileWriter& operator=(const AsyncFileWriter&) = delete;

    // Queues a block; `buffer` names the caller's buffer it views, or NoBuffer for a block that
    // owns its data. False once a write has failed.
    bool write(const QByteArray& block, int buffer, qint64 offset = -1);
    // Waits until no queued block views the buffer.
    void waitForBuffer(int buffer);
    // Waits until every queued block is written. False when a write failed.
    bool flush();

    QFileDevice::FileError error() const;
    QString errorString() const;

private:
    struct Block
    {
        QByteArray data;
        int buffer = NoBuffer;
        qint64 offset = -1;
    };

    void run();
    int pendingFor(int buffer) const;

    Sink m_sink;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Block> m_queue;
    bool m_stopping = false;
    bool m_failed = false;
    QFileDevice::FileError m_error = QFileDevice::NoError;
    QString m_errorString;
    std::thread m_thread;
};

} // namespace orlamo::bundle
