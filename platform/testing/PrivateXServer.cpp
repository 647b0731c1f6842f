#include "platform/testing/PrivateXServer.h"

#include "platform/testing/TiedChild.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace morvel {

PrivateXServer::PrivateXServer(const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("Xvfb: pipe");
        return;
    }
    pid_ = forkTiedChild();
    if (pid_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number and the line break in two writes and stops if the pipe is closed
    // between them: read the whole line.
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return;
    }
    display_.append(":").append(number);
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

PrivateXServer::~PrivateXServer()
{
    if (pid_ <= 0)
        return;
    // The server can miss a SIGTERM that lands while it is busy and then sleep until its next timer
    // (minutes): ask again until it has gone, and end it after two seconds.
    for (int tries = 0; tries < 20; ++tries) {
        kill(pid_, SIGTERM);
        if (waitpid(pid_, nullptr, WNOHANG) == pid_)
            return;
        usleep(100'000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

}
