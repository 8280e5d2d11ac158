#include "bundle/AsyncFileWriter.h"

#include <algorithm>

namespace orlamo::bundle
{

AsyncFileWriter::AsyncFileWriter(QFileDevice& file)
    : m_file(file)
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

bool AsyncFileWriter::write(const QByteArray& block, int buffer)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_failed) {
            return false;
        }
        m_queue.push_back({block, buffer});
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
        const QByteArray data = m_queue.front().data;
        const bool skip = m_failed;
        lock.unlock();
        // A short write (a full disk) is tried again for the rest, which then fails with the reason.
        qint64 written = skip ? data.size() : 0;
        while (written < data.size()) {
            const qint64 count = m_file.write(data.constData() + written, data.size() - written);
            if (count <= 0) {
                break;
            }
            written += count;
        }
        const QFileDevice::FileError error = m_file.error();
        const QString errorString = written == data.size() ? QString() : m_file.errorString();
        lock.lock();
        if (written != data.size() && !m_failed) {
            m_failed = true;
            m_error = error == QFileDevice::NoError ? QFileDevice::WriteError : error;
            m_errorString = errorString;
        }
        m_queue.pop_front();
        m_changed.notify_all();
    }
}

} // namespace orlamo::bundle
