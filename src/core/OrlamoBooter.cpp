#include "core/OrlamoBooter.h"

#include "core/Orlamo.h"

#include <chrono>
#include <cstdio>

namespace orlamo
{

int OrlamoBooter::runApp(int& argc, char** argv)
{
    Orlamo* app = createApp(argc, argv);
    const int result = Orlamo::instance()->start();

    // An orderly end: no handler or log thread may outlive the objects they use.
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    } else {
        std::fputs("orlamo: the log writer did not stop in time\n", stderr);
    }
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
