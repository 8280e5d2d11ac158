/*
 * Runs one QtTest object in a process whose config, data, cache, runtime and temporary folders lie
 * in a fresh temporary directory. The folders and environment variables are set up before the
 * application object exists, so code that reads them during start-up already gets the isolated
 * paths. The test object comes from a factory, so it is built after the application.
 */
#include "support/TestHarness.h"

#include "core/LogHandler.h"
#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdlib>

namespace orlamo::test
{

namespace
{
QString root;
}

QString isolatedRoot()
{
    return root;
}

int runTests(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& makeTest)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir isolated;
    if (!isolated.isValid()) {
        return 2;
    }
    root = isolated.path();
    for (const char* name : {"config", "data", "cache", "runtime", "tmp"}) {
        QDir(root).mkpath(QString::fromLatin1(name));
    }
    // The XDG base directory rules require the runtime folder to be accessible to its owner alone
    // (mode 0700).
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    qputenv("TMPDIR", QFile::encodeName(root + QStringLiteral("/tmp")));

    Orlamo* app = OrlamoBooter::createApp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vimoware"));
    QCoreApplication::setApplicationName(QStringLiteral("orlamo"));
    qInstallMessageHandler(LogHandler::getHandler());

    // The inner scope destroys the test object while the application still exists.
    int result = 0;
    {
        std::unique_ptr<QObject> testObject = makeTest();
        result = QTest::qExec(testObject.get(), argc, argv);
    }

    using namespace std::chrono_literals;
    // If shutdown does not succeed, the application is not deleted, and the test result is
    // returned all the same.
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}

} // namespace orlamo::test
