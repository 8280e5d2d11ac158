// Runs the application object from start to end, as the program does, while the metadata scanner
// still has a job waiting on a server that never answers: the job, with its media player and its
// connection, must go when the program ends, not be left behind with the scanner's worker.
#include "core/Orlamo.h"
#include "core/OrlamoBooter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using orlamo::Orlamo;

namespace
{

// Accepts one connection, never answers, and tells when the other side has closed it.
class SilentServer
{
public:
    SilentServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            pollfd accepting{m_listener, POLLIN, 0};
            if (::poll(&accepting, 1, 120'000) <= 0) {
                return;
            }
            const int client = ::accept(m_listener, nullptr, nullptr);
            m_connected = client >= 0;
            char buffer[4096];
            // Read the request and wait for the end of the connection; only a hang reaches the bound.
            for (int waited = 0; client >= 0 && waited < 240; ++waited) {
                pollfd reading{client, POLLIN, 0};
                if (::poll(&reading, 1, 500) > 0 && ::recv(client, buffer, sizeof(buffer), 0) <= 0) {
                    m_closed = true;
                    break;
                }
            }
            if (client >= 0) {
                ::close(client);
            }
        });
    }
    ~SilentServer()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_listener >= 0) {
            ::close(m_listener);
        }
    }
    int port() const { return m_port; }
    bool connected() const { return m_connected; }
    bool closedByPeer()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_closed;
    }

private:
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_connected = false;
    std::atomic<bool> m_closed = false;
    std::thread m_thread;
};

SilentServer* server = nullptr;

} // namespace

class TestScannerAtQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitingJobEndsWithTheProgram()
    {
        QVERIFY(server->port() > 0);
        Orlamo* app = Orlamo::instance();
        std::unique_ptr<QObject> user;
        QString failure;
        QTimer::singleShot(0, app, [&] {
            // What the playlist view does: the engine makes the scanner, which starts a job.
            QQuickWindow* dashboard = nullptr;
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                dashboard = dashboard ? dashboard : qobject_cast<QQuickWindow*>(window);
            }
            QQmlEngine* engine = dashboard ? qmlEngine(dashboard) : nullptr;
            if (engine == nullptr) {
                failure = QStringLiteral("no dashboard");
                QCoreApplication::exit(1);
                return;
            }
            QQmlComponent component(engine);
            component.setData(QStringLiteral("import QtQml\nimport Orlamo.Media\nQtObject { Component.onCompleted: "
                                             "MediaMetaScanner.loadFileMetadata(MediaMetaScanner.getNewFileMetadataQuery("
                                             "\"http://127.0.0.1:%1/clip.mp4\")) }\n")
                                  .arg(server->port())
                                  .toUtf8(),
                              QUrl(QStringLiteral("qrc:/user.qml")));
            user.reset(component.create());
            if (!user) {
                failure = component.errorString();
                QCoreApplication::exit(1);
            }
        });
        // Quits the way closing the window does, once the job waits on the server.
        auto* waiting = new QTimer(app);
        connect(waiting, &QTimer::timeout, app, [] {
            if (server->connected()) {
                for (QWindow* window : QGuiApplication::topLevelWindows()) {
                    window->close();
                }
            }
        });
        waiting->start(50);
        QTimer::singleShot(120'000, app, [] { QCoreApplication::exit(2); });

        QCOMPARE(app->start(), 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(server->connected());
        user.reset();
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir root;
    if (!root.isValid()) {
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    SilentServer silent;
    server = &silent;

    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    Orlamo* app = orlamo::OrlamoBooter::createApp(appArgc, appArgv);
    int result = 0;
    {
        TestScannerAtQuit test;
        result = QTest::qExec(&test, argc, argv);
    }
    using namespace std::chrono_literals;
    if (!app->shutdown(5s)) {
        std::fputs("FAIL!  : the log writer did not stop\n", stderr);
        return 1;
    }
    delete app;
    if (!silent.closedByPeer()) {
        std::fputs("FAIL!  : the waiting job's connection is still open after the end\n", stderr);
        return 1;
    }
    std::puts("PASS   : the waiting job went with the application object");
    return result;
}

#include "tst_ScannerAtQuit.moc"
