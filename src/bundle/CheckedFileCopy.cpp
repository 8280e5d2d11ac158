#include "bundle/CheckedFileCopy.h"

#include <libdeflate.h>

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace orlamo::bundle
{

namespace
{

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Moves bytes from one file to another. The source is mapped a window at a time and written
// from there: the system copies it once, from cache to cache. (Copying file to file inside the
// system was half again as slow: an entry's data never starts on a page boundary, and that copy
// is only quick between ranges that line up.) Only the system touches the mapping, so a source
// that shrinks meanwhile fails the write instead of faulting this process. Where a file cannot
// be mapped, the bytes go through a buffer.
class Mover
{
public:
    Mover(int from, int to)
        : m_from(from)
        , m_to(to)
    {
    }

    ~Mover() { unmap(); }

    Mover(const Mover&) = delete;
    Mover& operator=(const Mover&) = delete;

    // Copies up to `size` bytes from `offset` in the source to `target` in the copy. Returns the
    // count (0 at the source's end) or -1 with errno set.
    qint64 move(qint64 offset, qint64 target, qint64 size)
    {
        if (m_mapping && !map(offset, size)) {
            m_mapping = false;
        }
        const char* data = nullptr;
        qint64 count = 0;
        if (m_mapping) {
            data = m_window + (offset - m_windowOffset);
            count = std::min(size, m_windowOffset + m_windowSize - offset);
        } else {
            m_buffer.resize(std::min(size, CheckedFileCopy::CheckBufferSize));
            count = retried([&] {
                return ::pread(m_from, m_buffer.data(), static_cast<size_t>(m_buffer.size()), static_cast<off_t>(offset));
            });
            data = m_buffer.constData();
        }
        for (qint64 written = 0; count > 0 && written < count;) {
            const qint64 result = retried([&] {
                return ::pwrite(m_to, data + written, static_cast<size_t>(count - written),
                                static_cast<off_t>(target + written));
            });
            if (result <= 0) {
                errno = result < 0 ? errno : EIO;
                return -1;
            }
            written += result;
        }
        return count;
    }

private:
    template<typename Call>
    static qint64 retried(Call call)
    {
        for (;;) {
            const ssize_t result = call();
            if (result >= 0 || errno != EINTR) {
                return result;
            }
        }
    }

    // Maps the window that holds `offset`, unless the current one does. False when the source
    // cannot be mapped.
    bool map(qint64 offset, qint64 size)
    {
        if (m_window != nullptr && offset >= m_windowOffset && offset + size <= m_windowOffset + m_windowSize) {
            return true;
        }
        unmap();
        static const qint64 pageSize = ::sysconf(_SC_PAGESIZE);
        const qint64 start = offset - offset % pageSize;
        const qint64 length = std::max(CheckedFileCopy::StepSize, size) + (offset - start);
        int flags = MAP_SHARED;
#ifdef MAP_POPULATE
        // Filled in at once: pages that the write has to fault in one by one made it twice as slow.
        flags |= MAP_POPULATE;
#endif
        void* window = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, flags, m_from, static_cast<off_t>(start));
        if (window == MAP_FAILED) {
            return false;
        }
        m_window = static_cast<const char*>(window) + (offset - start);
        m_windowOffset = offset;
        m_windowSize = length - (offset - start);
        m_mappedAt = window;
        m_mappedLength = length;
        return true;
    }

    void unmap()
    {
        if (m_mappedAt != nullptr) {
            ::munmap(m_mappedAt, static_cast<size_t>(m_mappedLength));
        }
        m_mappedAt = nullptr;
        m_window = nullptr;
    }

    int m_from;
    int m_to;
    bool m_mapping = true;
    void* m_mappedAt = nullptr;
    qint64 m_mappedLength = 0;
    const char* m_window = nullptr; // the byte at m_windowOffset in the source
    qint64 m_windowOffset = 0;
    qint64 m_windowSize = 0;
    QByteArray m_buffer;
};

// Computes the CRC-32 of the copy's bytes on a thread of its own, up to what the copy has reached.
class Checker
{
public:
    explicit Checker(int file)
        : m_file(file)
        , m_thread([this] { run(); })
    {
    }

    ~Checker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_abandoned = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    void copiedUpTo(qint64 end)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_copied = end;
        }
        m_changed.notify_all();
    }

    // Waits until every byte copied is checked; the CRC-32, or an error text.
    std::pair<quint32, QString> finish()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_checked == m_copied || !m_error.isEmpty(); });
        return {m_crc, m_error};
    }

private:
    void run()
    {
        QByteArray buffer(CheckedFileCopy::CheckBufferSize, Qt::Uninitialized);
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_abandoned || m_checked < m_copied; });
            if (m_abandoned) {
                return;
            }
            const qint64 start = m_checked;
            const qint64 count = std::min(m_copied - start, CheckedFileCopy::CheckBufferSize);
            lock.unlock();
            const ssize_t read = ::pread(m_file, buffer.data(), static_cast<size_t>(count), static_cast<off_t>(start));
            const int error = read < 0 ? errno : 0;
            if (read > 0) {
                m_crcRunning = libdeflate_crc32(m_crcRunning, buffer.constData(), static_cast<size_t>(read));
            }
            lock.lock();
            if (read <= 0 && error != EINTR) {
                m_error = read < 0 ? systemError(error) : QStringLiteral("The copy ended early");
                m_changed.notify_all();
                return;
            }
            m_checked += std::max<qint64>(read, 0);
            m_crc = m_crcRunning;
            if (m_checked == m_copied) {
                m_changed.notify_all();
            }
        }
    }

    const int m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_copied = 0;
    qint64 m_checked = 0;
    quint32 m_crc = 0;
    quint32 m_crcRunning = 0; // only the thread touches it
    QString m_error;
    bool m_abandoned = false;
    std::thread m_thread; // last: starts once the rest is set up
};

} // namespace

CheckedFileCopy::Result CheckedFileCopy::copy(int from, qint64 offset, int to, qint64 size,
                                              const std::stop_token& stopToken, const ProgressCallback& onProgress)
{
    Result result;
    Mover mover(from, to);
    Checker checker(to);
    while (result.copied < size) {
        if (stopToken.stop_requested()) {
            result.stopped = true;
            return result;
        }
        const qint64 stepEnd = std::min(size, result.copied + StepSize);
        while (result.copied < stepEnd) {
            // In pieces that are still in the processor's cache when the checker reads them back.
            const qint64 piece = std::min(stepEnd - result.copied, CheckBufferSize);
            const qint64 count = mover.move(offset + result.copied, result.copied, piece);
            if (count < 0) {
                // A mapped source that shrank under the write faults there.
                result.truncated = errno == EFAULT;
                result.error = result.truncated ? QString() : systemError(errno);
                return result;
            }
            if (count == 0) {
                result.truncated = true;
                return result;
            }
            result.copied += count;
            checker.copiedUpTo(result.copied);
        }
        if (onProgress) {
            onProgress(result.copied);
        }
    }
    auto [crc, error] = checker.finish();
    result.crc32 = crc;
    result.error = std::move(error);
    return result;
}

} // namespace orlamo::bundle
