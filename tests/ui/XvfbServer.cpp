/*
 * Runs an Xvfb child process and learns its display number through a pipe. start() forks, waits
 * for the number and stores the display name; stop() ends and reaps the child, and also cleans up
 * after a failed start. A positive m_pid marks a child that still has to be stopped.
 */
#include "XvfbServer.h"

#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int StartTimeoutMs = 15000;
}

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start()
{
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    // Everything the child needs is prepared before fork.
    const std::string displayFd = std::to_string(fds[1]);
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // If exec fails, the child's exit closes the pipe, so the parent reads end of file and
        // start() returns false.
        _exit(127);
    }
    // With its own write end open, the parent would never see end of file from a dead child.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return false;
    }

    // The server writes its display number and a line break once it accepts connections.
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    while (number.empty() || number.back() != '\n') {
        // The time limit applies to each wait afresh, not to the whole start.
        const int ready = poll(&readable, 1, StartTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char buffer[16];
        const ssize_t got = ready > 0 ? read(fds[0], buffer, sizeof buffer) : 0;
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n') {
        stop();
        return false;
    }
    // "3\n" becomes ":3".
    number.pop_back();
    m_display = QStringLiteral(":") + QString::fromStdString(number);
    return true;
}

QString XvfbServer::display() const
{
    return m_display;
}

void XvfbServer::stop()
{
    if (m_pid <= 0) {
        return;
    }
    kill(m_pid, SIGTERM);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    m_display.clear();
}

// Call before the Qt application is created, since Qt picks its platform plugin then.
void XvfbServer::startForThisProcess()
{
    if (start()) {
        qputenv("DISPLAY", display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qunsetenv("DISPLAY");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}
