#pragma once

namespace orlamo
{

class Orlamo;

class OrlamoBooter
{
public:
    static int runApp(int& argc, char** argv);
    // Environment, metatypes and the one application object: everything before start().
    static Orlamo* createApp(int& argc, char** argv);
};

} // namespace orlamo
