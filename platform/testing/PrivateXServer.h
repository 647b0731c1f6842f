#pragma once
#include <string>
#include <sys/types.h>

namespace morvel {

// An X server of the program's own, for tests and benchmarks that draw with the xcb platform: Xvfb
// picks a free display and reports it on a pipe; DISPLAY and QT_QPA_PLATFORM=xcb are set for it. The
// server stops when this goes, so make it before the application object.
class PrivateXServer {
public:
    // The screen as Xvfb takes it, e.g. "1920x1200x24".
    explicit PrivateXServer(const std::string& screen);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // False when Xvfb did not start (said on stderr).
    bool started() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}
