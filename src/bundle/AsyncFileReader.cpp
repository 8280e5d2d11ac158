/*
 * A background thread fills the caller's buffers in turn and queues each result under a mutex, and
 * the caller collects them in file order. The count of chunks taken flows back to the thread and
 * decides when it may overwrite a buffer. One condition variable signals both ways.
 */
#include "bundle/AsyncFileReader.h"

namespace orlamo::bundle
{

AsyncFileReader::AsyncFileReader(QFileDevice& file, char* buffers, int bufferCount, qint64 bufferSize,
                                 BufferWait waitForBuffer)
    : m_file(file)
    , m_buffers(buffers)
    , m_bufferCount(bufferCount)
    , m_bufferSize(bufferSize)
    , m_waitForBuffer(std::move(waitForBuffer))
    , m_thread([this] { run(); })
{
}

AsyncFileReader::~AsyncFileReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // Neither a read nor a buffer wait under way is cut short, so what the wait depends on must
    // still be working here.
    m_thread.join();
}

AsyncFileReader::Chunk AsyncFileReader::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_ready.empty(); });
    const Chunk chunk = m_ready.front();
    // The closing chunk (0 or -1) is not popped, so later calls return it again instead of waiting
    // forever.
    if (chunk.size > 0) {
        m_ready.pop_front();
        ++m_taken;
        lock.unlock();
        m_changed.notify_all();
    }
    return chunk;
}

const char* AsyncFileReader::data(const Chunk& chunk) const
{
    return m_buffers + chunk.buffer * m_bufferSize;
}

QString AsyncFileReader::errorString() const
{
    const std::lock_guard lock(m_mutex);
    return m_errorString;
}

void AsyncFileReader::run()
{
    for (qint64 index = 0;; ++index) {
        const int buffer = static_cast<int>(index % m_bufferCount);
        {
            // The chunk that last used this buffer is handed back once the caller took the one after it.
            std::unique_lock lock(m_mutex);
            // With 4 buffers, chunk 4 reuses buffer 0 and needs m_taken >= 2: chunk 1 was taken,
            // so chunk 0 is done with. This needs at least two buffers; with one, chunk 1 would
            // wait for itself to be taken.
            m_changed.wait(lock, [&] {
                return m_stopping || index < m_bufferCount || index - m_bufferCount + 2 <= m_taken;
            });
            if (m_stopping) {
                return;
            }
        }
        m_waitForBuffer(buffer);
        // Read without the lock, so that next() can hand out finished chunks meanwhile.
        const qint64 count = m_file.read(m_buffers + buffer * m_bufferSize, m_bufferSize);
        {
            const std::lock_guard lock(m_mutex);
            if (count < 0) {
                m_errorString = m_file.errorString();
            }
            m_ready.push_back({buffer, count});
        }
        m_changed.notify_all();
        if (count <= 0) {
            return;
        }
    }
}

} // namespace orlamo::bundle
