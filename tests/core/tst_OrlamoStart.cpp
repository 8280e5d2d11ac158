// Starts the real application object in this process, with the dashboard from the QML module.
#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"
#include "core/LogWriter.h"

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>

using orlamo::Orlamo;

namespace
{

// start() installs the program's own handler, so lines are taken where it hands them on.
class LineRecorder
{
public:
    LineRecorder()
    {
        m_connection = QObject::connect(Orlamo::instance()->logWriter(), &orlamo::LogWriter::lineLogged,
                                        [this](const QString& line) { m_lines.append(line); });
    }
    ~LineRecorder() { QObject::disconnect(m_connection); }

    bool hasLine(const QString& type, const QString& message) const
    {
        for (const QString& line : m_lines) {
            if (line.mid(13, 5) == type && line.contains(QStringLiteral("[            orlamo.core.Orlamo] | ")) &&
                line.endsWith(QStringLiteral("| ") + message)) {
                return true;
            }
        }
        return false;
    }

private:
    QStringList m_lines;
    QMetaObject::Connection m_connection;
};

} // namespace

class TestOrlamoStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startShowsTheDashboardAndEndsWithZero()
    {
        LineRecorder capture;
        Orlamo* app = Orlamo::instance();
        QString title;
        Orlamo::State stateInLoop = Orlamo::State::Constructed;
        bool visible = false;
        QTimer::singleShot(0, app, [&] {
            stateInLoop = app->getState();
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
                    title = quick->title();
                    visible = quick->isVisible();
                    // Closing the last window ends the event loop normally.
                    quick->close();
                }
            }
        });
        QCOMPARE(app->start(), 0);
        QCOMPARE(stateInLoop, Orlamo::State::Running);
        QCOMPARE(title, QStringLiteral("Orlamo Control Panel"));
        QVERIFY(visible);
        QCOMPARE(app->getState(), Orlamo::State::Exiting);
        QVERIFY(capture.hasLine(QStringLiteral(" info"), QStringLiteral("Exiting...")));
        QVERIFY(capture.hasLine(QStringLiteral("debug"),
                                 QStringLiteral("Processing command line args")));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.10.0"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Vimoware"));
        QVERIFY(!QGuiApplication::windowIcon().isNull());
    }

    void secondStartIsRefused()
    {
        LineRecorder capture;
        Orlamo* app = Orlamo::instance();
        QCOMPARE(app->start(), -1);
        QVERIFY(capture.hasLine(QStringLiteral(" crit"),
                                 QStringLiteral("Unhandled runtime error:  Attempted to start Orlamo more than once")));
        QCOMPARE(app->getState(), Orlamo::State::Exiting);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The dashboard stores its window in the settings when it closes: keep them out of the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    // The application sees only its own name: start() parses its command line.
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);
    int result = 0;
    {
        TestOrlamoStart test;
        result = QTest::qExec(&test, argc, argv);
    }
    using namespace std::chrono_literals;
    if (app->shutdown(5s)) {
        delete app;
    }
    return result;
}

#include "tst_OrlamoStart.moc"
