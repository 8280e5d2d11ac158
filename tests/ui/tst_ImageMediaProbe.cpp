/*
 * Checks what ImageMediaProbe reports about local files, remote addresses and an empty URL. The
 * sample media are made once with the ffmpeg program, which must be installed with its WebP and
 * H.264 encoders, and they live in a temporary directory shared by the rows. Each row then names a
 * URL and the four values expected in the returned map.
 */
#include "support/TestHarness.h"
#include "ui/ImageMediaProbe.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using orlamo::ui::ImageMediaProbe;

namespace
{

// Frame starts of a run of frames that each show for delayMs.
QVariantList evenStarts(int frames, int delayMs)
{
    // The end of the run is not part of the list: evenStarts(10, 100) gives 0, 100 and so on up to
    // 900.
    QVariantList starts;
    for (int i = 0; i < frames; ++i) {
        starts.append(i * delayMs);
    }
    return starts;
}

} // namespace

class TestImageMediaProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // One second of this source is many frames, so the limit to one frame is what makes the
        // result a still.
        const QStringList still{"-f", "lavfi", "-i", "color=c=blue:s=32x24:d=1", "-frames:v", "1"};
        // Ten frames at ten per second: 100 ms each.
        const QStringList moving{"-f", "lavfi", "-i", "testsrc=s=32x24:r=10:d=1"};
        const QStringList clip{"-f", "lavfi", "-i", "color=c=red:s=32x24:r=10:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"};
        // The output name comes last in each recipe, because ffmpeg applies options to the output
        // that follows them. The failure message below also relies on this to name the file.
        const QList<QStringList> recipes{
            still + QStringList{"still.png"},
            still + QStringList{"still.jpg"},
            still + QStringList{"-c:v", "libwebp", "still.webp"},
            still + QStringList{"single.gif"},
            moving + QStringList{"-loop", "0", "moving.gif"},
            moving + QStringList{"-c:v", "libwebp_anim", "-loop", "0", "moving.webp"},
            clip + QStringList{"clip.mp4"},
        };
        for (const QStringList& arguments : recipes) {
            QProcess ffmpeg;
            ffmpeg.setWorkingDirectory(m_dir.path());
            // With -y an existing file is overwritten, where ffmpeg would otherwise stop to ask.
            ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
            // A program that cannot be started also makes the wait fail, so a missing ffmpeg ends
            // here too.
            QVERIFY2(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0, qPrintable(arguments.last()));
        }
        // PNG content under a name that does not suggest a picture, so only reading the file can
        // reveal it.
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("still.png")), m_dir.filePath(QStringLiteral("unnamed.dat"))));
        QFile text(m_dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("plain words, no picture");
    }

    void probe_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QVariantList>("frameStarts");
        QTest::addColumn<int>("duration");

        // The paths depend on m_dir, which initTestCase has filled by the time Qt Test asks for
        // the rows.
        const auto file = [this](const char* name) { return QUrl::fromLocalFile(m_dir.filePath(QLatin1String(name))); };
        QTest::newRow("png") << file("still.png") << true << false << QVariantList{} << 0;
        QTest::newRow("jpeg") << file("still.jpg") << true << false << QVariantList{} << 0;
        QTest::newRow("still webp") << file("still.webp") << true << false << QVariantList{} << 0;
        // GIF can hold an animation, but a single frame must not count as one.
        QTest::newRow("gif of one frame") << file("single.gif") << true << false << QVariantList{} << 0;
        // Ten frames of 100 ms end at 1000, one delay after the last start at 900.
        QTest::newRow("animated gif") << file("moving.gif") << true << true << evenStarts(10, 100) << 1000;
        QTest::newRow("animated webp") << file("moving.webp") << true << true << evenStarts(10, 100) << 1000;
        QTest::newRow("picture known by its content") << file("unnamed.dat") << true << false << QVariantList{} << 0;
        QTest::newRow("video") << file("clip.mp4") << false << false << QVariantList{} << 0;
        QTest::newRow("text") << file("notes.txt") << false << false << QVariantList{} << 0;
        QTest::newRow("empty") << QUrl() << false << false << QVariantList{} << 0;
        // For remote addresses the ending of the name decides, and no frame details are given.
        QTest::newRow("remote picture, by name") << QUrl(QStringLiteral("https://example.org/a.png")) << true << false
                                                 << QVariantList{} << 0;
        QTest::newRow("remote video, by name") << QUrl(QStringLiteral("https://example.org/a.mp4")) << false << false
                                               << QVariantList{} << 0;
    }

    void probe()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, image);
        QFETCH(bool, animated);
        QFETCH(QVariantList, frameStarts);
        QFETCH(int, duration);
        const QVariantMap result = ImageMediaProbe::probe(url);
        // A key absent from the map reads as false, an empty list or 0, so these checks do not
        // tell a left-out key from a default value.
        QCOMPARE(result.value(QStringLiteral("image")).toBool(), image);
        QCOMPARE(result.value(QStringLiteral("animated")).toBool(), animated);
        QCOMPARE(result.value(QStringLiteral("frameStarts")).toList(), frameStarts);
        QCOMPARE(result.value(QStringLiteral("duration")).toInt(), duration);
    }

private:
    // A member, so that the samples outlast all rows; the directory is deleted along with the test
    // object.
    QTemporaryDir m_dir;
};

ORLAMO_TEST_MAIN(TestImageMediaProbe)
#include "tst_ImageMediaProbe.moc"
