#include "core/OrlamoBooter.h"

#include "core/Orlamo.h"
#include "core/QuitSignalHandler.h"

#include <chrono>
#include <cstdio>

namespace orlamo
{

int OrlamoBooter::runApp(int& argc, char** argv)
{
    Orlamo* app = createApp(argc, argv);
    int result = 0;
    {
        // SIGINT and SIGTERM quit the event loop, so the program ends by the road below.
        const QuitSignalHandler quitSignals;
        result = Orlamo::instance()->start();
    }

    // An orderly end: no handler or log thread may outlive the objects they use. A log thread that
    // is stuck is left behind; the rest of the clean-up (bundle jobs cancelled, extracted bundles
    // removed) still runs.
    using namespace std::chrono_literals;
    if (!app->shutdown(5s)) {
        std::fputs("orlamo: the log writer did not stop in time\n", stderr);
    }
    delete app;
    return result;
}

Orlamo* OrlamoBooter::createApp(int& argc, char** argv)
{
    Orlamo::setEnvironmentDefaults();
    Orlamo::registerMetaTypes();

    auto* app = new Orlamo(argc, argv);
    Orlamo::singletonInstance = app;
    return app;
}

} // namespace orlamo
