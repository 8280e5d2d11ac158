#pragma once

#include <QString>

#include <sys/types.h>

// A private X server for tests that need a real one, on a display number that the server picks
// itself, so that parallel runs never collide.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False when no server could be started (Xvfb missing or failing).
    bool start();
    // The DISPLAY value of the running server, such as ":3".
    QString display() const;
    // Starts the server and points this process's Qt at it, so that grabs, typed keys and pointer
    // moves never reach a real desktop; without a server, falls back to the offscreen platform.
    void startForThisProcess();

private:
    void stop();

    pid_t m_pid = -1;
    QString m_display;
};
