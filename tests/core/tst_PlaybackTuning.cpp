#include "core/PlaybackTuning.h"
#include "support/TestHarness.h"

#include <QTest>
#include <QThread>

#include <algorithm>

#include <dlfcn.h>

using orlamo::PlaybackTuning;

class TestPlaybackTuning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QCOMPARE(qgetenv("LP_NUM_THREADS").toInt(),
                 PlaybackTuning::rasterizerThreads(std::max(QThread::idealThreadCount(), 1)));

        qputenv("LP_NUM_THREADS", "13");
        PlaybackTuning::apply();
        QCOMPARE(qgetenv("LP_NUM_THREADS"), QByteArray("13"));
    }

    // The cap reaches a decoder that GStreamer makes after apply(), as the media backend's are.
    void decoderMadeAfterApplyIsCapped()
    {
        PlaybackTuning::apply();
        PlaybackTuning::waitUntilApplied();
        void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        QVERIFY(library);
        const auto make = reinterpret_cast<void* (*)(const char*, const char*)>(dlsym(library, "gst_element_factory_make"));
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
        QCOMPARE(buffers, 200u);
    }
};

ORLAMO_TEST_MAIN(TestPlaybackTuning)
#include "tst_PlaybackTuning.moc"
