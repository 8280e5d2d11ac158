#pragma once

#include <QFileDevice>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orlamo::bundle
{

// Reads a file ahead on a thread of its own, chunk after chunk, into the caller's buffers in turn,
// so that the caller can check and hand on one chunk while the next ones are read. A buffer is
// filled again only once the caller has taken the chunk after it and the buffer wait (e.g. the
// writer's) has returned for it.
class AsyncFileReader
{
public:
    struct Chunk
    {
        int buffer = 0;
        qint64 size = 0; // 0 at the end of the file, -1 after a failed read
    };
    // Returns once nothing else uses the buffer.
    using BufferWait = std::function<void(int buffer)>;

    // `buffers` holds `bufferCount` buffers of `bufferSize` bytes each. The file must be open for
    // reading; only the reader's thread touches it while the reader lives.
    AsyncFileReader(QFileDevice& file, char* buffers, int bufferCount, qint64 bufferSize, BufferWait waitForBuffer);
    // Stops reading ahead; returns once the thread is done with the file and the buffers.
    ~AsyncFileReader();

    AsyncFileReader(const AsyncFileReader&) = delete;
    AsyncFileReader& operator=(const AsyncFileReader&) = delete;

    // The next chunk in the file's order, waiting for it if need be; the end or a failure stays
    // the last chunk. Taking a chunk hands the previous one's buffer back.
    Chunk next();
    const char* data(const Chunk& chunk) const;
    // Why the read failed.
    QString errorString() const;

private:
    void run();

    QFileDevice& m_file;
    char* m_buffers;
    const int m_bufferCount;
    const qint64 m_bufferSize;
    BufferWait m_waitForBuffer;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Chunk> m_ready;
    qint64 m_taken = 0; // chunks the caller has taken
    bool m_stopping = false;
    QString m_errorString;
    std::thread m_thread; // last: starts once the rest is set up
};

} // namespace orlamo::bundle
