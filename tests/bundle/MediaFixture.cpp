/*
 * Makes small media files by running the ffmpeg program on its synthetic test pattern, so no
 * sample has to be kept. The suffix selects still, clip or codec options, and the variant selects
 * the picture size and so the bytes.
 */
#include "MediaFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace orlamo::test
{

bool MediaFixture::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

bool MediaFixture::make(const QString& path, int variant)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool still = suffix == QLatin1String("png") || suffix == QLatin1String("jpg");
    const QString size = variant == 0 ? QStringLiteral("160x120") : QStringLiteral("176x144");
    QStringList arguments{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i"};
    arguments << (still ? QStringLiteral("testsrc=size=%1").arg(size)
                        : QStringLiteral("testsrc=duration=1:size=%1:rate=5").arg(size));
    if (still) {
        arguments << "-frames:v" << "1";
    } else if (suffix == QLatin1String("webm")) {
        arguments << "-c:v" << "libvpx";
    } else if (suffix != QLatin1String("gif")) {
        // GIF gets no pixel format because its frames are palette-based, not YUV.
        arguments << "-pix_fmt" << "yuv420p";
    }
    arguments << path;

    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    // A program that never started, a wait of over 60 s, a crash and an error code all give false.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

} // namespace orlamo::test
