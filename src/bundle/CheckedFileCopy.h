#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <stop_token>

namespace orlamo::bundle
{

// Copies a range of one file into another from offset 0, letting the system move the bytes from
// the source's cache into the target's without passing them through this process, and computes
// the CRC-32 of what was written on a thread of its own, reading it back from the cache right
// behind the copy. Reading back the written bytes, not the source, checks what really is in the file.
// Linux only: it is defined there alone.
class CheckedFileCopy
{
public:
    // Progress is reported, and a stop request honoured, after each step of this size.
    static constexpr qint64 StepSize = 16LL * 1024 * 1024;
    // The copy goes on piece by piece, and the checker follows.
    static constexpr qint64 PieceSize = 2LL * 1024 * 1024;
    // Each piece is written in parts of this size, as the system's own copy writes. The file system
    // takes a write's size as the size of the blocks of memory to cache the file in, and larger
    // blocks can cost far more to get: after another program's copy was deleted, 128 KiB parts
    // took twice as long, 1 MiB ones three times. Smaller parts cost more calls.
    static constexpr qint64 WriteSize = 64LL * 1024;
    // The checker reads the written bytes back into a buffer of this size.
    static constexpr qint64 CheckBufferSize = 256LL * 1024;

    using ProgressCallback = std::function<void(qint64 copied)>;

    struct Result
    {
        qint64 copied = 0;
        quint32 crc32 = 0; // of the bytes copied, when the whole range was
        bool stopped = false;
        bool truncated = false; // the source ended before the range did
        QString error;          // a failed read or write
    };

    // `to` must be open for reading and writing.
    static Result copy(int from, qint64 offset, int to, qint64 size, const std::stop_token& stopToken,
                       const ProgressCallback& onProgress = {});
};

} // namespace orlamo::bundle
