/*
 * Brings termination signals into the event loop: the handler writes the signal's number as one
 * byte into a socket pair, and a notifier at the other end reads it and calls the quit function.
 * The ends are globals, so only one relay may exist at a time.
 */
#include "platform/session/UnixSignalRelay.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace morvel {

namespace {

// The write end of the self-pipe; a signal handler can only reach it through a global.
int writeEnd = -1;
int readEnd = -1;

void onSignal(int number)
{
    // The three numbers caught fit into a byte; SIGTERM travels as 15. write() is among the few
    // calls allowed in a signal handler.
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
}

}

UnixSignalRelay::UnixSignalRelay(QObject* parent) : QObject(parent)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    writeEnd = pair[0];
    readEnd = pair[1];
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(readEnd, &byte, 1) == 1 && quit_)
            quit_(byte);
    });
    // Installed only once both ends exist. If the pair can't be made, the signals keep their
    // default action.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

UnixSignalRelay::~UnixSignalRelay()
{
    // The default actions return before the ends are closed, so no later signal writes to a closed
    // descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
    delete notifier_;
    if (writeEnd >= 0) {
        ::close(writeEnd);
        ::close(readEnd);
        writeEnd = readEnd = -1;
    }
}

}
