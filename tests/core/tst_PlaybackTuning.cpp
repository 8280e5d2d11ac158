/*
 * Checks how the thread counts and the renderer are chosen and that apply() puts them into effect.
 * The pure functions are tested with tables of made-up core counts and device folders. The apply()
 * tests change this process's environment variables, which outlive a test, so each one sets or
 * unsets what it depends on before it calls apply(). The last test asks GStreamer itself whether
 * the decoder cap has arrived.
 */
#include "core/PlaybackTuning.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

#include <dlfcn.h>
#include <sys/stat.h>

using orlamo::PlaybackTuning;

class TestPlaybackTuning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both counts follow the cores up to 4. Above that the decoder stays at 4, while the
    // rasterizer is still at 4 with 8 cores and reaches 8 with 32, where it also stays with 128.
    void threadCounts_data()
    {
        QTest::addColumn<int>("cores");
        QTest::addColumn<int>("rasterizer");
        QTest::addColumn<int>("decoder");
        QTest::newRow("one core") << 1 << 1 << 1;
        QTest::newRow("two cores") << 2 << 2 << 2;
        QTest::newRow("four cores") << 4 << 4 << 4;
        QTest::newRow("eight cores") << 8 << 4 << 4;
        QTest::newRow("32 cores") << 32 << 8 << 4;
        QTest::newRow("128 cores") << 128 << 8 << 4;
    }

    void threadCounts()
    {
        QFETCH(int, cores);
        QFETCH(int, rasterizer);
        QFETCH(int, decoder);
        QCOMPARE(PlaybackTuning::rasterizerThreads(cores), rasterizer);
        QCOMPARE(PlaybackTuning::decoderThreads(cores), decoder);
    }

    void rasterizerThreadsOnlyWhenUnset()
    {
        qunsetenv("LP_NUM_THREADS");
        PlaybackTuning::apply();
        // std::max keeps the argument at 1 or more, whatever the system reports as its thread
        // count.
        QCOMPARE(qgetenv("LP_NUM_THREADS").toInt(),
                 PlaybackTuning::rasterizerThreads(std::max(QThread::idealThreadCount(), 1)));

        // 13 appears in no row of the table above, so it is easily told from a computed count.
        qputenv("LP_NUM_THREADS", "13");
        PlaybackTuning::apply();
        QCOMPARE(qgetenv("LP_NUM_THREADS"), QByteArray("13"));
    }

    void softwareRendererWithoutRenderNode_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("software");
        QTest::newRow("no device folder") << QStringList{} << QString() << true;
        QTest::newRow("display card only") << QStringList{"card0"} << QString() << true;
        QTest::newRow("render node") << QStringList{"card0", "renderD128"} << QString() << false;
        // In /dev/dri the node is a character device, no plain file; a FIFO is the special file a
        // test can make.
        QTest::newRow("render node as special file") << QStringList{} << QStringLiteral("renderD129") << false;
    }

    void softwareRendererWithoutRenderNode()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, device);
        QFETCH(bool, software);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("dri"));
        // With neither files nor a device the folder itself is not made, which is the "no device
        // folder" row.
        if (!files.isEmpty() || !device.isEmpty()) {
            QVERIFY(QDir().mkpath(folder));
        }
        for (const QString& name : files) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (!device.isEmpty()) {
            QCOMPARE(::mkfifo(QFile::encodeName(QDir(folder).filePath(device)).constData(), 0600), 0);
        }
        QCOMPARE(PlaybackTuning::prefersSoftwareRenderer(folder), software);
    }

    // A renderer the user chose is kept.
    void rendererOnlyWhenUnset()
    {
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QSG_RHI_BACKEND");
        PlaybackTuning::apply();
        // The right side depends on the machine, so the test holds with and without a render node
        // in /dev/dri.
        QCOMPARE(qgetenv("QT_QUICK_BACKEND") == "software",
                 PlaybackTuning::prefersSoftwareRenderer(QStringLiteral("/dev/dri")));

        qputenv("QT_QUICK_BACKEND", "rhi");
        PlaybackTuning::apply();
        QCOMPARE(qgetenv("QT_QUICK_BACKEND"), QByteArray("rhi"));

        qunsetenv("QT_QUICK_BACKEND");
        qputenv("QSG_RHI_BACKEND", "opengl");
        PlaybackTuning::apply();
        // A value in QSG_RHI_BACKEND counts as a choice too, so QT_QUICK_BACKEND must stay unset
        // even where no render node exists.
        QVERIFY(!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"));
        qunsetenv("QSG_RHI_BACKEND");
    }

    // The cap reaches a decoder that GStreamer makes after apply(), as the media backend's are.
    void decoderMadeAfterApplyIsCapped()
    {
        PlaybackTuning::apply();
        PlaybackTuning::waitUntilApplied();
        // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in this
        // process.
        void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        QVERIFY(library);
        const auto make = reinterpret_cast<void* (*)(const char*, const char*)>(dlsym(library, "gst_element_factory_make"));
        // g_object_get belongs to GObject; dlsym finds it because it also searches the libraries
        // that the handle's library depends on.
        const auto get = reinterpret_cast<void (*)(void*, const char*, ...)>(dlsym(library, "g_object_get"));
        const auto unref = reinterpret_cast<void (*)(void*)>(dlsym(library, "gst_object_unref"));
        QVERIFY(make && get && unref);

        void* decoder = make("avdec_h264", nullptr);
        if (!decoder) {
            QSKIP("GStreamer's libav decoders are not installed");
        }
        int threads = -1;
        get(decoder, "max-threads", &threads, nullptr);
        unref(decoder);
        QCOMPARE(threads, PlaybackTuning::decoderThreads(std::max(QThread::idealThreadCount(), 1)));

        // Other elements are left alone.
        void* queue = make("queue", nullptr);
        QVERIFY(queue);
        unsigned buffers = 0;
        get(queue, "max-size-buffers", &buffers, nullptr);
        unref(queue);
        // 200 is the queue element's own default, so the cap for decoders has not touched it.
        QCOMPARE(buffers, 200u);
    }
};

ORLAMO_TEST_MAIN(TestPlaybackTuning)
#include "tst_PlaybackTuning.moc"
