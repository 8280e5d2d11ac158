#include "bundle/CheckedFileCopy.h"

// Only Linux copies stored entries this way; elsewhere the class has no definition and no caller.
#ifdef Q_OS_LINUX

#include <libdeflate.h>

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace orlamo::bundle
{

namespace
{

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Moves bytes from one file to another inside the system, from cache to cache, or through a
// buffer where the system cannot do that for this pair of files (e.g. on two file systems of
// different kinds). (Writing from a mapping of the source was as quick on a quiet machine but up
// to three times as slow once the bundle had been read by other means before.)
class Mover
{
public:
    Mover(int from, int to)
        : m_from(from)
        , m_to(to)
    {
    }

    // Copies up to `size` bytes from `offset` in the source to `target` in the copy. Returns the
    // count (0 at the source's end) or -1 with errno set.
    qint64 move(qint64 offset, qint64 target, qint64 size)
    {
        while (m_inSystem) {
            loff_t in = offset;
            loff_t out = target;
            const ssize_t count = ::copy_file_range(m_from, &in, m_to, &out, static_cast<size_t>(size), 0);
            if (count >= 0) {
                m_moved = m_moved || count > 0;
                return count;
            }
            if (errno == EINTR) {
                continue;
            }
            // Only the first call may find this way closed; a later failure is a real one.
            if (m_moved || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)) {
                return -1;
            }
            m_inSystem = false;
        }
        m_buffer.resize(std::min(size, CheckedFileCopy::CheckBufferSize));
        const qint64 count = retried([&] {
            return ::pread(m_from, m_buffer.data(), static_cast<size_t>(m_buffer.size()), static_cast<off_t>(offset));
        });
        for (qint64 written = 0; count > 0 && written < count;) {
            const qint64 result = retried([&] {
                return ::pwrite(m_to, m_buffer.constData() + written, static_cast<size_t>(count - written),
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

    int m_from;
    int m_to;
    bool m_inSystem = true;
    bool m_moved = false;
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
            // In pieces, so that the checker follows closely and finds them in the cache.
            const qint64 piece = std::min(stepEnd - result.copied, PieceSize);
            const qint64 count = mover.move(offset + result.copied, result.copied, piece);
            if (count < 0) {
                result.error = systemError(errno);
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

#endif // Q_OS_LINUX
