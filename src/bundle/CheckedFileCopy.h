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
    // The system is asked to copy this much at a time, and the checker follows piece by piece.
    static constexpr qint64 PieceSize = 2LL * 1024 * 1024;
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
