#pragma once

#include <functional>
#include <memory>

class QObject;
class QQmlEngine;

namespace orlamo::test
{

// Sets up a Quick Test engine as the program sets up its own: the resource root of the
// compiled-in modules (Qt 6.4 does not search it by itself) and the platform file selector.
void prepareQuickTestEngine(QQmlEngine* engine);

// Runs one Quick Test suite inside the one application object, with a settings store of its own
// and the program's press-and-hold interval. makeSetup builds the suite's setup object (whose
// qmlEngineAvailable slot must call prepareQuickTestEngine) once the application exists.
int runQuickTestSuite(int argc, char** argv, const char* name, const char* sourceDir,
                      const std::function<std::unique_ptr<QObject>()>& makeSetup);

} // namespace orlamo::test
