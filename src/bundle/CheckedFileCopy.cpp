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

#include <fcntl.h>
#include <unistd.h>

namespace orlamo::bundle
{

namespace
{

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Moves bytes from one file to another inside the system through a pipe of its own: the source's
// cached pages go into the pipe as they are and are copied once, into the copy's cache. Where the
// system cannot do that for this pair of files, the bytes go through a buffer. (copy_file_range
// does the same through a pipe of 16 pages, and costs half as much again as a plain copy when the
// source does not start on a page boundary, as an entry's data, right after its local header,
// never does: 16 pages then carry less than 64 KiB, and every write begins and ends within a
// page. Writing from a mapping of the source was as quick on a quiet machine but up to three
// times as slow once the bundle had been read by other means before.)
class Mover
{
public:
    Mover(int from, int to)
        : m_from(from)
        , m_to(to)
    {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return; // through the buffer, then
        }
        m_pipeRead = ends[0];
        m_pipeWrite = ends[1];
        // Where the user's pipes are at their limit, the pipe keeps its default size and carries less.
        ::fcntl(m_pipeWrite, F_SETPIPE_SZ, static_cast<int>(PipeSize));
        const qint64 pipeSize = ::fcntl(m_pipeWrite, F_GETPIPE_SZ);
        // Bytes that do not start on a page boundary take one page more than their size in the pipe.
        const qint64 room = pipeSize - ::sysconf(_SC_PAGESIZE);
        m_batch = room >= CheckedFileCopy::WriteSize ? room / CheckedFileCopy::WriteSize * CheckedFileCopy::WriteSize
                                                     : room;
        if (m_batch <= 0) {
            closePipe();
        }
    }

    ~Mover() { closePipe(); }

    Mover(const Mover&) = delete;
    Mover& operator=(const Mover&) = delete;

    // Copies up to `size` bytes from `offset` in the source to `target` in the copy. Returns the
    // count (0 at the source's end) or -1 with errno set.
    qint64 move(qint64 offset, qint64 target, qint64 size)
    {
        if (m_pipeRead >= 0) {
            const qint64 count = spliced(offset, target, size);
            // Only the first call may find this way closed; a later failure is a real one.
            if (count >= 0 || m_moved || (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)) {
                return count;
            }
            closePipe();
        }
        return buffered(offset, target, size);
    }

private:
    // Fills the pipe with as much as it holds in one call, then empties it into the copy in parts
    // that end on multiples of the part size there, so that each write fills whole pages.
    qint64 spliced(qint64 offset, qint64 target, qint64 size)
    {
        qint64 moved = 0;
        while (moved < size) {
            loff_t in = offset + moved;
            const qint64 count = retried([&] {
                return ::splice(m_from, &in, m_pipeWrite, nullptr, static_cast<size_t>(std::min(size - moved, m_batch)),
                                0);
            });
            if (count <= 0) {
                // What was moved before stands; the end or the failure shows again on the next call.
                return moved > 0 ? moved : count;
            }
            for (qint64 written = 0; written < count;) {
                const qint64 at = target + moved + written;
                const qint64 part = std::min(count - written,
                                             CheckedFileCopy::WriteSize - at % CheckedFileCopy::WriteSize);
                loff_t out = at;
                const qint64 result = retried(
                    [&] { return ::splice(m_pipeRead, nullptr, m_to, &out, static_cast<size_t>(part), 0); });
                if (result <= 0) {
                    // The pipe still holds bytes that never reached the copy: this way is done.
                    errno = result < 0 ? errno : EIO;
                    return -1;
                }
                written += result;
                m_moved = true;
            }
            moved += count;
        }
        return moved;
    }

    qint64 buffered(qint64 offset, qint64 target, qint64 size)
    {
        m_buffer.resize(std::min(size, CheckedFileCopy::CheckBufferSize));
        const qint64 count = retried([&] {
            return ::pread(m_from, m_buffer.data(), static_cast<size_t>(m_buffer.size()), static_cast<off_t>(offset));
        });
        for (qint64 written = 0; count > 0 && written < count;) {
            const qint64 result = retried([&] {
                return ::pwrite(m_to, m_buffer.constData() + written,
                                static_cast<size_t>(std::min(count - written, CheckedFileCopy::WriteSize)),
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

    void closePipe()
    {
        for (int* end : {&m_pipeRead, &m_pipeWrite}) {
            if (*end >= 0) {
                ::close(*end);
                *end = -1;
            }
        }
    }

    // As large as a user's pipe may be made by default; a larger pipe means fewer calls.
    static constexpr qint64 PipeSize = 1024LL * 1024;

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
    int m_pipeRead = -1;
    int m_pipeWrite = -1;
    qint64 m_batch = 0; // bytes the pipe takes at a time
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
