// Runs the Qt Quick Test files of this folder inside the one application object, with a fake
// desktop for the system-wide hotkey so that the tests decide which combinations it refuses.
#include "FakeHotkeyDesktop.h"

#include "support/QuickTestRun.h"

#include <QQmlEngine>

#include <memory>

namespace
{

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        orlamo::test::prepareQuickTestEngine(engine);
        QQmlEngine::setObjectOwnership(&m_desktop, QQmlEngine::CppOwnership);
        qmlRegisterSingletonInstance("OrlamoTest", 1, 0, "FakeHotkeyDesktop", &m_desktop);
    }

private:
    FakeHotkeyDesktop m_desktop;
};

} // namespace

int main(int argc, char** argv)
{
    return orlamo::test::runQuickTestSuite(argc, argv, "tst_qml_settings", ORLAMO_QUICK_TEST_SOURCE_DIR,
                                           [] { return std::make_unique<Setup>(); });
}

#include "SettingsQuickTestMain.moc"
