#pragma once

// The benchmark programs each time one operation as a user meets it and print their figures as
// one JSON object on the last line of their output, for bench/run.py to collect.

#include <fmt/format.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace orlamo::bench
{

inline void printFigures(std::initializer_list<std::pair<const char*, double>> figures)
{
    std::string line = "{";
    for (const auto& [name, value] : figures) {
        if (line.size() > 1) {
            line += ", ";
        }
        line += fmt::format("\"{}\": {:.9g}", name, value);
    }
    fmt::print("{}}}\n", line);
}

} // namespace orlamo::bench
