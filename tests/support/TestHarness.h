#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace orlamo::test
{

// Runs one QtTest object inside the one application object, on the offscreen platform, with the
// settings store and temporary folders isolated in a folder that is removed afterwards.
int runTests(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& makeTest);

// The isolated folder of this run (its "config" subfolder holds the settings store).
QString isolatedRoot();

} // namespace orlamo::test

#define ORLAMO_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        return orlamo::test::runTests(argc, argv, [] { return std::make_unique<TestClass>(); });   \
    }
