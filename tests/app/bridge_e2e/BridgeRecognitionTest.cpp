// Text recognition through the bridge, with the real morvel: a picture of a sentence sent to its
// socket comes back as the sentence, read by the recogniser the clip store uses.
#include "tests/app/bridge_e2e/BrowserSession.h"

#include "core/base/Base64.h"

#include <gtest/gtest.h>
#include <sys/un.h>

namespace morvel::e2e {
namespace {

// An absolute path, used both for the check that the program is there and for starting it.
constexpr const char* convert = "/usr/bin/convert";

TEST(BridgeRecognitionTest, TheTextOfAPictureIsAnswered)
{
    // A machine without the needed programs skips the test and does not fail it.
    if (const auto missing = BrowserSession::missingProgram(); !missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    if (::access(convert, X_OK) != 0)
        GTEST_SKIP() << convert << " is not installed";
    BrowserSession session(MORVEL_APP, MORVEL_BRIDGE_HOST);
    ASSERT_EQ(session.problem(), "");
    const fs::path picture = session.dir / "sentence.png";
    const pid_t drawing =
        spawn({convert, "-size", "1200x200", "xc:white", "-font", "DejaVu-Sans", "-pointsize", "40", "-fill", "black",
               "-gravity", "center", "-annotate", "+0+0", "Morvel keeps every copy", picture.string()},
              {"PATH=/usr/bin:/bin"}, session.dir / "convert.log");
    int status = 0;
    // The exit status is not judged; the picture's existence is, and the program's log explains a
    // failure.
    ASSERT_EQ(::waitpid(drawing, &status, 0), drawing);
    ASSERT_TRUE(fs::exists(picture)) << readFile(session.dir / "convert.log");
    ASSERT_TRUE(session.startMorvel()) << session.logs();

    // The test talks to the application's socket directly, with no browser and no host program
    // between them.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = session.socketFile.string();
    // The path is copied without its terminator; the zeroed struct supplies it as long as the path
    // is shorter than sun_path.
    std::memcpy(address.sun_path, path.data(), path.size());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string request = json{{"id", "o"}, {"op", "ocr"}, {"image", Base64::encode(readFile(picture))}}.dump();
    ASSERT_TRUE(HostIO::writeAll(fd, BridgeProtocol::frame(request)));

    // Recognition is slow on a loaded machine.
    std::atomic<bool> never{false};
    BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
    std::optional<std::string> answer;
    char buffer[65536];
    // The flag is never set, so a wait ends with data or after 300 seconds, and that limit applies
    // to each wait, not to the whole loop. A reply may arrive in several reads: the reader keeps
    // the partial frame until its payload is complete. A closed connection or a read error leaves
    // the answer empty for the assertion below.
    while (!answer && waitReadable(fd, never, 300s)) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (auto& payload : reader.append(std::string_view(buffer, std::size_t(n))).payloads)
            answer = std::move(payload);
    }
    ASSERT_TRUE(answer) << session.logs();
    const json reply = json::parse(*answer);
    EXPECT_EQ(reply["id"], "o");
    // A reply without "text" yields an empty string here, so the check fails and prints the
    // answer. Searching for the sentence tolerates extra characters around it, such as a line
    // break.
    EXPECT_NE(reply.value("text", std::string()).find("Morvel keeps every copy"), std::string::npos) << *answer;

    // Quitting while a picture is being read, and with connections open, takes no longer than usual.
    ASSERT_TRUE(HostIO::writeAll(
        fd, BridgeProtocol::frame(
                json{{"id", "again"}, {"op", "ocr"}, {"image", Base64::encode(readFile(picture))}}.dump())));
    std::vector<int> idle;
    for (int i = 0; i < 50; ++i) {
        idle.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        (void)::connect(idle.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    // The sockets are closed after this call, so they are still open while morvel quits, and the
    // second request's answer is never read.
    EXPECT_TRUE(session.stopMorvel()) << session.logs();
    for (const int other : idle)
        ::close(other);
    ::close(fd);
}

}
}
