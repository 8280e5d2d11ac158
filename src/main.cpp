/*
 * Runs PlaybackTuning::apply before the booter, whose return value becomes the exit code.
 */
#include "core/OrlamoBooter.h"
#include "core/PlaybackTuning.h"

int main(int argc, char** argv)
{
    orlamo::PlaybackTuning::apply();
    return orlamo::OrlamoBooter::runApp(argc, argv);
}
