/*
 * Carries a termination signal out of the handler and into the event loop, where one Qt signal is
 * emitted per byte received and the connected lambda closes the window and quits. The socket pair
 * and the old handlers are globals because a signal handler gets no object pointer. A first
 * descriptor of -1 means that no bridge is active.
 */
#include "signalbridge.h"

#include "plainmessage.h"

#include <cstdio>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quarrow {

#ifdef Q_OS_UNIX

namespace {

int g_signalFds[2] = {-1, -1};
struct sigaction g_oldTerm;
struct sigaction g_oldInt;

// Runs inside the signal handler: only async-signal-safe calls.
void OnTerminationSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code may be about to read its own value.
    const int savedErrno = errno;
    const char number = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_signalFds[0], &number, 1);
    errno = savedErrno;
}

// Both ends need this: a full buffer must not block the handler, and an empty one must end the
// read loop.
bool MakeNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1;
}

void InstallHandler(int signalNumber, struct sigaction *old)
{
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, old);
}

} // namespace

SignalBridge::SignalBridge(QObject *parent) : QObject(parent)
{
    if (g_signalFds[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    if (!MakeNonBlocking(g_signalFds[0]) || !MakeNonBlocking(g_signalFds[1])) {
        ::close(g_signalFds[0]);
        ::close(g_signalFds[1]);
        g_signalFds[0] = g_signalFds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalBridge::readPendingSignals);
    // The handlers go in last, when the sockets and the notifier are ready for the first signal.
    InstallHandler(SIGTERM, &g_oldTerm);
    InstallHandler(SIGINT, &g_oldInt);
}

SignalBridge::~SignalBridge()
{
    // A bridge without a notifier installed nothing; the globals may belong to another bridge and
    // are left alone.
    if (!m_notifier)
        return;
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    ::sigaction(SIGINT, &g_oldInt, nullptr);
    // The old handlers are back by now, so the sockets can go, the notifier before the descriptor
    // it watches.
    delete m_notifier;
    ::close(g_signalFds[0]);
    ::close(g_signalFds[1]);
    g_signalFds[0] = g_signalFds[1] = -1;
}

void SignalBridge::readPendingSignals()
{
    char number = 0;
    while (::read(g_signalFds[1], &number, 1) == 1)
        Q_EMIT terminationRequested(number);
}

#else

SignalBridge::SignalBridge(QObject *parent) : QObject(parent) {}

SignalBridge::~SignalBridge() = default;

void SignalBridge::readPendingSignals() {}

#endif

SignalBridge *CloseOnTerminationSignal(QWidget &window)
{
    auto *bridge = new SignalBridge(&window);
    QObject::connect(bridge, &SignalBridge::terminationRequested, &window, [&window] {
        // Nobody may be there to answer a message box, and a modal one would keep the program
        // from ending: what the close has to say goes to standard error.
        const MessageHandler shown =
            SetMessageHandler([](QWidget *, MessageKind, const QString &text) {
                std::fprintf(stderr, "quarrow: %s\n", qUtf8Printable(text));
                std::fflush(stderr);
            });
        const bool closed = window.close();
        SetMessageHandler(shown);
        // close() returns false when the window refuses to close, and then the program goes on.
        if (closed)
            QCoreApplication::quit();
    });
    return bridge;
}

} // namespace quarrow
