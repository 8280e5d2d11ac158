#pragma once

#include <QString>

namespace orlamo::test
{

// Short media files made at test time with ffmpeg's test pattern.
class MediaFixture
{
public:
    static bool available();

    // A clip, animation or still of the kind the file's suffix names (mp4, webm, mkv, mov, gif,
    // png, jpg), one second at most. Another variant gives other bytes under the same name.
    static bool make(const QString& path, int variant = 0);
};

} // namespace orlamo::test
