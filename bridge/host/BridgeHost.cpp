/*
 * Relays framed messages between the browser's streams and the application's socket, with one
 * blocking loop for each direction, so the two relays have to run at the same time. A loop ends
 * when its input ends, a frame is faulty or a write fails. answerAlone serves the browser without
 * an application, replying to each request with an error. The remaining functions find the calling
 * browser, the socket and the application's program.
 */
#include "bridge/host/BridgeHost.h"

#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <unistd.h>

#include "bridge/host/HostIO.h"
#include "bridge/host/RequestAnnotation.h"
#include "core/base/DataPaths.h"
#include "core/base/Json.h"
#include "core/base/PathString.h"

namespace morvel {

namespace {

// Reads frames from `in` until it ends or fails, handing each payload to `handle`, which
// answers false to stop.
template <class Handle>
void readFrames(int in, Handle&& handle)
{
    // The reader lives across reads because a frame may arrive in pieces, and one read may also
    // complete several frames.
    BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
    const auto buffer = std::make_unique<char[]>(HostIO::readSize);
    for (;;) {
        const ssize_t n = HostIO::readSome(in, buffer.get(), HostIO::readSize);
        if (n <= 0)
            return;
        auto result = reader.append(std::string_view(buffer.get(), std::size_t(n)));
        // Checked before the payloads, so nothing from a result with a failure is handed on.
        if (result.failure)
            return;
        for (auto& payload : result.payloads) {
            if (!handle(std::move(payload)))
                return;
        }
    }
}

std::optional<std::string> readLink(const std::string& path)
{
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // readlink cuts a long target silently and adds no terminating zero. A result that fills the
    // buffer may be cut, so 4095 bytes is the longest accepted.
    if (n <= 0 || std::size_t(n) >= target.size())
        return std::nullopt;
    target.resize(std::size_t(n));
    return target;
}

// The view points into the process's environment and holds only until that variable is changed. A
// variable set to nothing gives an empty view, not nullopt.
std::optional<std::string_view> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string_view(value);
}

}

void BridgeHost::relayRequests(int browserIn, int appSocket,
                               const std::optional<BridgeProtocol::BrowserIdentity>& browser)
{
    readFrames(browserIn, [&](std::string payload) {
        // An application that stops reading must not keep the host alive, least of all once the
        // browser has gone.
        return HostIO::sendAll(appSocket,
                               BridgeProtocol::frame(RequestAnnotation::annotated(std::move(payload), browser)),
                               browserIn, appStall, appStallAfterBrowser);
    });
}

// Leaves both descriptors open for the caller, as the other loops do.
void BridgeHost::relayReplies(int appSocket, int browserOut)
{
    readFrames(appSocket, [&](std::string payload) {
        const std::string frame = BridgeProtocol::frame(payload);
        // Framed, the payload is not needed while the frame is written.
        std::string().swap(payload);
        return HostIO::writeAll(browserOut, frame);
    });
}

void BridgeHost::answerAlone(int browserIn, int browserOut)
{
    readFrames(browserIn, [&](std::string payload) {
        // The id as the application would read it: none for a payload it would refuse unread.
        const auto parsed = BridgeProtocol::parse(payload);
        // A refused payload gets an answer too, with the id kept in the refusal, if there is one.
        const auto* request = std::get_if<BridgeProtocol::Request>(&parsed);
        const std::optional<std::string> id = request ? request->id : std::get<BridgeProtocol::Refusal>(parsed).id;
        return HostIO::writeAll(browserOut,
                                BridgeProtocol::frame(BridgeProtocol::error(id, BridgeErrorCode::appNotRunning)));
    });
}

std::optional<BridgeProtocol::BrowserIdentity> BridgeHost::callingBrowser()
{
    // The parent is whoever started the host. Once that process has exited, getppid names the
    // process that adopted the host, so the answer is only meaningful while the browser still
    // runs.
    const auto executable = readLink("/proc/" + std::to_string(::getppid()) + "/exe");
    if (!executable)
        return std::nullopt;
    return BridgeProtocol::browserForExecutable(*executable);
}

std::optional<std::string> BridgeHost::socketPath()
{
    auto home = environment("HOME");
    // Declared out here because `home` may become a view of it and must stay valid until the call
    // at the end. It is a copy since getpwuid's entry can be overwritten by a later call.
    std::string passwordHome;
    if (!home) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
            passwordHome = entry->pw_dir;
            home = passwordHome;
        }
    }
    return DataPaths::bridgeSocket(home, environment("XDG_DATA_HOME"));
}

std::string BridgeHost::applicationPath()
{
    // The application is expected beside the host's own executable: a host at /opt/app/host gives
    // /opt/app/morvel. Whether that file exists is not checked here.
    const auto self = readLink("/proc/self/exe");
    return PathString::appendingComponent(PathString::removingLastComponent(self.value_or("/")), "morvel");
}

}
