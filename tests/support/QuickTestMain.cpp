// Runs the Qt Quick Test files of one folder inside the one application object, so that QML can
// reach the program's native singletons and compiled-in modules.
#include "support/QuickTestRun.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>

namespace
{

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) { orlamo::test::prepareQuickTestEngine(engine); }
};

} // namespace

int main(int argc, char** argv)
{
    return orlamo::test::runQuickTestSuite(argc, argv, ORLAMO_QUICK_TEST_NAME, ORLAMO_QUICK_TEST_SOURCE_DIR,
                                           [] { return std::make_unique<Setup>(); });
}

#include "QuickTestMain.moc"
