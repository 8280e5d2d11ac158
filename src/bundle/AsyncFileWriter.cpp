#include "bundle/AsyncFileWriter.h"

#include <algorithm>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace orlamo::bundle
{

namespace
{

// Blocks are appended in parts of at most this size, as the system's own copy writes: the file
// system takes a write's size as the size of the blocks of memory to cache the file in, and larger
// blocks can cost far more to get.
constexpr qint64 AppendPartSize = 64LL * 1024;

std::optional<AsyncFileWriter::Failure> appendTo(QFileDevice& file, const QByteArray& block)
{
    // A short write (a full disk) is tried again for the rest, which then fails with the reason.
    qint64 written = 0;
    while (written < block.size()) {
        const qint64 count = file.write(block.constData() + written, std::min(block.size() - written, AppendPartSize));
        if (count <= 0) {
            const QFileDevice::FileError error = file.error();
            return AsyncFileWriter::Failure{error == QFileDevice::NoError ? QFileDevice::WriteError : error,
                                            file.errorString()};
        }
        written += count;
    }
    return std::nullopt;
}

void startWriteback(QFileDevice& file)
{
#ifdef Q_OS_LINUX
    // Only starts the writing and does not wait for it: the owner's sync still makes it durable.
    if (file.flush() && file.handle() >= 0) {
        (void)::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
#else
    Q_UNUSED(file)
#endif
}

} // namespace

AsyncFileWriter::AsyncFileWriter(QFileDevice& file, qint64 writebackStep)
    : AsyncFileWriter([&file, writebackStep, pending = qint64(0)](const QByteArray& block, qint64 /*offset*/) mutable {
        std::optional<Failure> failure = appendTo(file, block);
        pending += block.size();
        if (!failure && writebackStep > 0 && pending >= writebackStep) {
            startWriteback(file);
            pending = 0;
        }
        return failure;
    })
{
}

AsyncFileWriter::AsyncFileWriter(Sink sink)
    : m_sink(std::move(sink))
    , m_thread([this] { run(); })
{
}

AsyncFileWriter::~AsyncFileWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool AsyncFileWriter::write(const QByteArray& block, int buffer, qint64 offset)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_failed) {
            return false;
        }
        m_queue.push_back({block, buffer, offset});
    }
    m_changed.notify_all();
    return true;
}

int AsyncFileWriter::pendingFor(int buffer) const
{
    return static_cast<int>(
        std::count_if(m_queue.cbegin(), m_queue.cend(), [buffer](const Block& block) { return block.buffer == buffer; }));
}

void AsyncFileWriter::waitForBuffer(int buffer)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, buffer] { return pendingFor(buffer) == 0; });
}

bool AsyncFileWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty(); });
    return !m_failed;
}

QFileDevice::FileError AsyncFileWriter::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

QString AsyncFileWriter::errorString() const
{
    const std::lock_guard lock(m_mutex);
    return m_errorString;
}

void AsyncFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) {
            m_queue.clear();
            m_changed.notify_all();
            return;
        }
        // The block stays queued while it is written, so that its buffer counts as in use.
        const Block block = m_queue.front();
        const bool skip = m_failed;
        lock.unlock();
        std::optional<Failure> failure = skip ? std::nullopt : m_sink(block.data, block.offset);
        lock.lock();
        if (failure && !m_failed) {
            m_failed = true;
            m_error = failure->error;
            m_errorString = std::move(failure->errorString);
        }
        m_queue.pop_front();
        m_changed.notify_all();
    }
}

} // namespace orlamo::bundle
