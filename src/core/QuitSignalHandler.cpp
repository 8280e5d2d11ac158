/*
 * Carries a signal out of the restricted context of a signal handler and into the Qt event loop.
 * The handler writes the signal's number as one byte into a socket pair. A QSocketNotifier on the
 * other end wakes the loop, and onSignalled reads the byte and asks the application to quit. The
 * write end is a file-level variable because a C signal handler is given no object, so this serves
 * one instance at a time.
 */
#include "core/QuitSignalHandler.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace orlamo
{

Q_DECLARE_LOGGING_CATEGORY(_logger_orlamo_core_Orlamo)

#ifdef Q_OS_UNIX

namespace
{

constexpr int QuitSignals[] = {SIGINT, SIGTERM};

// Only this is done in the signal handler itself: a byte into a socket that the event loop watches.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void onQuitSignal(int signalNumber)
{
    // The next signal of this kind ends the process, should the orderly road be stuck.
    std::signal(signalNumber, SIG_DFL);
    const char byte = static_cast<char>(signalNumber);
    // write may change errno, which the interrupted code might be about to read.
    const int savedErrno = errno;
    // The write end is non-blocking, so a full socket loses the byte instead of hanging the
    // handler.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignalHandler::QuitSignalHandler(QObject* parent)
    : QObject(parent)
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        qCWarning(_logger_orlamo_core_Orlamo) << "Unable to watch for quit signals";
        return;
    }
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    m_readEnd = ends[0];
    writeEnd = ends[1];

    auto* notifier = new QSocketNotifier(static_cast<qintptr>(m_readEnd), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignalHandler::onSignalled);

    // The handlers go in last, once writeEnd is valid and the notifier is watching.
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : QuitSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

QuitSignalHandler::~QuitSignalHandler()
{
    // Without a socket pair the constructor installed no handlers, so there is nothing to undo.
    if (m_readEnd < 0) {
        return;
    }
    // The default actions return before the sockets close, so that no later signal writes to a
    // closed descriptor.
    for (const int signalNumber : QuitSignals) {
        std::signal(signalNumber, SIG_DFL);
    }
    ::close(writeEnd);
    writeEnd = -1;
    ::close(m_readEnd);
}

void QuitSignalHandler::onSignalled()
{
    char byte = 0;
    if (::read(m_readEnd, &byte, 1) != 1) {
        return;
    }
    qCInfo(_logger_orlamo_core_Orlamo) << "Quitting on signal" << static_cast<int>(byte);
    QCoreApplication::quit();
}

#else

QuitSignalHandler::QuitSignalHandler(QObject* parent)
    : QObject(parent)
{
}

QuitSignalHandler::~QuitSignalHandler() = default;

void QuitSignalHandler::onSignalled()
{
}

#endif

} // namespace orlamo
