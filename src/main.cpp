#include "core/OrlamoBooter.h"

int main(int argc, char** argv)
{
    return orlamo::OrlamoBooter::runApp(argc, argv);
}
