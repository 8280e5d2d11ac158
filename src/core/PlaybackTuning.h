#pragma once

class QString;

namespace orlamo
{

// Process-wide defaults for playing many videos at once in one process, where each player window
// has its own render thread and its own decoder. They only fill in what the user left unset.
class PlaybackTuning
{
public:
    // Call first in main, before any window or media object exists. The decoder cap is put in
    // place on a thread of its own: starting GStreamer takes about 10 ms, which the dashboard's first
    // frame need not wait for, and the first player comes long after.
    static void apply();
    // Returns once the decoder cap is in place, or known to be unavailable.
    static void waitUntilApplied();

    // Threads of Mesa's software rasterizer. It serves every window of the process from one pool
    // behind one lock, waking all its threads for each window's frame: with a pool as large as the
    // machine, waking costs more than drawing a small window, and frames are dropped.
    static int rasterizerThreads(int cores);
    // Worker threads of each software video decoder. The decoder's own choice (one per core, up to
    // 16) keeps a set of reference frames per thread, about 90 MiB per 720p video.
    static int decoderThreads(int cores);

    // Whether Qt Quick's own software renderer should draw the windows: on Linux, when the folder of
    // graphics devices holds no render node, Mesa has no GPU to draw with and its software rasterizer
    // takes over, which costs several times the CPU of Qt Quick's renderer for video (a full-screen
    // 1080p60 video: about 2.9 cores against 0.7). The other renderer redraws only what changed.
    static bool prefersSoftwareRenderer(const QString& deviceFolder);
    // Whether apply() has Qt Quick draw with its software renderer: the user chose no renderer and
    // this machine has no render node.
    static bool choosesSoftwareRenderer();

private:
    static void capDecoderThreads(int threads);
};

} // namespace orlamo
