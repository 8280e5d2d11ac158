#include "ui/ImageMediaProbe.h"

#include <QImageReader>
#include <QMimeDatabase>
#include <QVariantList>

namespace orlamo::ui
{

namespace
{

// A frame that names no delay still shows for a moment, so one pass always takes time.
constexpr int FallbackFrameDelayMs = 100;

bool isPictureType(const QMimeType& type)
{
    return type.isValid() && type.name().startsWith(QLatin1String("image/"));
}

} // namespace

ImageMediaProbe::ImageMediaProbe(QObject* parent)
    : QObject(parent)
{
}

QVariantMap ImageMediaProbe::probe(const QUrl& url)
{
    QVariantMap result{
        {QStringLiteral("image"), false},
        {QStringLiteral("animated"), false},
        {QStringLiteral("frameStarts"), QVariantList{}},
        {QStringLiteral("duration"), 0},
    };
    if (!url.isValid() || url.isEmpty()) {
        return result;
    }
    const QMimeDatabase mimeDatabase;
    if (!url.isLocalFile()) {
        // The database leaves web addresses to the server; the name is all there is to go by.
        result[QStringLiteral("image")] =
            isPictureType(mimeDatabase.mimeTypeForFile(url.fileName(), QMimeDatabase::MatchExtension));
        return result;
    }
    const QString path = url.toLocalFile();
    // By name and content, as the playlist admitted the file.
    if (!isPictureType(mimeDatabase.mimeTypeForFile(path))) {
        return result;
    }
    result[QStringLiteral("image")] = true;

    QImageReader reader(path);
    if (!reader.supportsAnimation() || reader.imageCount() == 1) {
        return result;
    }
    QVariantList frameStarts;
    int start = 0;
    while (frameStarts.size() < MaxFrames && reader.canRead()) {
        if (reader.read().isNull()) {
            break;
        }
        frameStarts.append(start);
        const int delay = reader.nextImageDelay();
        start += delay > 0 ? delay : FallbackFrameDelayMs;
    }
    if (frameStarts.size() > 1) {
        result[QStringLiteral("animated")] = true;
        result[QStringLiteral("frameStarts")] = frameStarts;
        result[QStringLiteral("duration")] = start;
    }
    return result;
}

} // namespace orlamo::ui
