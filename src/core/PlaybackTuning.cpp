#include "core/PlaybackTuning.h"

#include <QDir>
#include <QThread>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace orlamo
{

#ifdef Q_OS_LINUX
namespace
{

// The few GLib and GStreamer calls needed, looked up at run time in the GStreamer library that the
// media backend loads anyway: the program neither builds nor links against GStreamer, and runs on
// without this when it is missing.
using GType = unsigned long;
struct GTypeQuery
{
    GType type;
    const char* typeName;
    unsigned classSize;
    unsigned instanceSize;
};
struct GTypeInstanceHead
{
    void* typeClass;
};

struct GstApi
{
    int (*initCheck)(int*, char***, void**) = nullptr;
    GType (*tracerType)() = nullptr;
    void (*typeQuery)(GType, GTypeQuery*) = nullptr;
    GType (*registerType)(GType, const char*, unsigned, void*, unsigned, void*, int) = nullptr;
    void* (*objectNew)(GType, const char*, ...) = nullptr;
    void (*registerHook)(void*, const char*, void (*)()) = nullptr;
    const char* (*typeNameOf)(void*) = nullptr;
    void* (*findProperty)(void*, const char*) = nullptr;
    void (*objectSet)(void*, const char*, ...) = nullptr;

    bool load()
    {
        void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!library) {
            return false;
        }
        const auto find = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        return find(initCheck, "gst_init_check") && find(tracerType, "gst_tracer_get_type")
            && find(typeQuery, "g_type_query") && find(registerType, "g_type_register_static_simple")
            && find(objectNew, "g_object_new") && find(registerHook, "gst_tracing_register_hook")
            && find(typeNameOf, "g_type_name_from_instance") && find(findProperty, "g_object_class_find_property")
            && find(objectSet, "g_object_set");
    }
};

GstApi gst;
int decoderThreadCap = 0;

// Called for every element made in the process, on the thread that makes it, before it is used.
void onElementNew(void* /*tracer*/, std::uint64_t /*timestamp*/, void* element)
{
    const char* typeName = gst.typeNameOf(element);
    if (!typeName || std::strncmp(typeName, "avdec_", 6) != 0) {
        return;
    }
    if (gst.findProperty(static_cast<GTypeInstanceHead*>(element)->typeClass, "max-threads")) {
        gst.objectSet(element, "max-threads", decoderThreadCap, nullptr);
    }
}

} // namespace
#endif

namespace
{

// Joined at the program's end at the latest, so the thread never outlives what it uses.
std::jthread capInstaller;
std::once_flag capStarted;
std::once_flag capJoined;

} // namespace

void PlaybackTuning::apply()
{
    const int cores = std::max(QThread::idealThreadCount(), 1);
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) {
        qputenv("LP_NUM_THREADS", QByteArray::number(rasterizerThreads(cores)));
    }
    if (choosesSoftwareRenderer()) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    const int decoders = decoderThreads(cores);
    std::call_once(capStarted, [decoders] { capInstaller = std::jthread([decoders] { capDecoderThreads(decoders); }); });
}

void PlaybackTuning::waitUntilApplied()
{
    std::call_once(capJoined, [] {
        if (capInstaller.joinable()) {
            capInstaller.join();
        }
    });
}

int PlaybackTuning::rasterizerThreads(int cores)
{
    // A quarter of the cores, at least four (a full-screen 1080p video needs about two cores of
    // drawing at 30 frames/s) and at most eight; never more than the machine has.
    return std::min(std::clamp(cores / 4, 4, 8), std::max(cores, 1));
}

int PlaybackTuning::decoderThreads(int cores)
{
    // Four threads decode a 2160p60 H.264 clip at about 170 frames/s here; more only hold more frames.
    return std::clamp(cores, 1, 4);
}

bool PlaybackTuning::prefersSoftwareRenderer(const QString& deviceFolder)
{
    return QDir(deviceFolder).entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty();
}

bool PlaybackTuning::choosesSoftwareRenderer()
{
#ifdef Q_OS_LINUX
    return !qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !qEnvironmentVariableIsSet("QSG_RHI_BACKEND")
        && prefersSoftwareRenderer(QStringLiteral("/dev/dri"));
#else
    return false;
#endif
}

void PlaybackTuning::capDecoderThreads(int threads)
{
#ifdef Q_OS_LINUX
    // GStreamer offers no setting for its decoders' threads; a tracer hook sees every element as it
    // is made, before the media backend starts it.
    decoderThreadCap = threads;
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    if (!gst.load() || !gst.initCheck(nullptr, nullptr, nullptr)) {
        return;
    }
    GTypeQuery parent{};
    gst.typeQuery(gst.tracerType(), &parent);
    if (parent.type == 0) {
        return;
    }
    const GType type = gst.registerType(parent.type, "OrlamoDecoderThreadCap", parent.classSize, nullptr,
                                        parent.instanceSize, nullptr, 0);
    // Lives as long as the process: the hook list keeps it.
    void* tracer = type ? gst.objectNew(type, nullptr) : nullptr;
    if (tracer) {
        gst.registerHook(tracer, "element-new", reinterpret_cast<void (*)()>(&onElementNew));
    }
#else
    // Elsewhere the media backend is not GStreamer.
    Q_UNUSED(threads);
#endif
}

} // namespace orlamo
