// The host with a real browser: Debian's Chromium, headless with a fresh profile, loads a test
// extension of ours, which talks to the host through connectNative. A stub stands in for the
// application's socket server and a small HTTP listener hands the extension its steps.
#include "tests/bridge/e2e/ChromiumHarness.h"

#include <cstring>
#include <map>
#include <memory>
#include <gtest/gtest.h>
#include <sys/un.h>

#include "core/bridge/BridgeProtocol.h"

namespace morvel::e2e {
namespace {

// Stands in for the application: records every request and answers it through the protocol,
// long replies in chunks.
class StubApplication {
public:
    // The socket listens before the constructor returns, so a client may connect straight away.
    // `path` must fit sun_path with a terminating zero, which the zeroed address supplies.
    explicit StubApplication(const std::string& path)
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        EXPECT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listener_, 4), 0);
        path_ = path;
        // Started last, since serve() polls listener_ from its first step.
        thread_ = std::thread([this] { serve(); });
    }

    ~StubApplication() { stop(); }

    // The first call does the work and later ones return at once, so the step callback, the test
    // and the destructor can each call it. Afterwards the socket file is gone and new connections
    // fail.
    void stop()
    {
        if (stop_.exchange(true))
            return;
        // Joined before the close, so that serve() never polls a closed descriptor. It sees stop_
        // within one 100 ms poll and joins the connection threads itself.
        thread_.join();
        ::close(listener_);
        ::unlink(path_.c_str());
    }

    // Returns a copy taken under the lock, as connection threads may still be appending.
    std::vector<std::string> received()
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

    // Set this before a request with the id "big" can arrive: connection threads read it without
    // the lock.
    std::string bigReply;

private:
    // Each connection gets its own thread, so a quiet one can't hold up the next. The loop ends on
    // stop_ or after waitReadable's default 60 seconds without a connection.
    void serve()
    {
        std::vector<std::thread> connections;
        while (waitReadable(listener_, stop_)) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                connections.emplace_back([this, fd] { talk(fd); });
        }
        for (auto& connection : connections)
            connection.join();
    }

    void talk(int fd)
    {
        // Lives outside the loop because a frame can span several reads; one read can also
        // complete several payloads.
        BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
        char buffer[65536];
        while (waitReadable(fd, stop_)) {
            const ssize_t n = HostIO::readSome(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (const auto& payload : reader.append(std::string_view(buffer, std::size_t(n))).payloads) {
                {
                    // The lock covers the append alone and is released before the reply is
                    // written. Recording comes first, so once a reply has arrived its request is
                    // already in received_.
                    std::lock_guard lock(mutex_);
                    received_.push_back(payload);
                }
                for (const auto& message : answer(payload))
                    HostIO::writeAll(fd, BridgeProtocol::frame(message));
            }
        }
        ::close(fd);
    }

    std::vector<std::string> answer(const std::string& payload)
    {
        // A payload the protocol refuses still gets an answer, with the id and code found by the
        // parser: [1,2] yields "bad-request" with an empty id.
        const auto parsed = BridgeProtocol::parse(payload);
        if (const auto* refusal = std::get_if<BridgeRefusal>(&parsed))
            return {BridgeProtocol::error(refusal->id, refusal->code)};
        const auto& request = std::get<BridgeRequest>(parsed);
        const std::string reply =
            request.id == "big"
                ? bigReply
                : BridgeProtocol::reply(
                    request.id, {{"app", "Morvel"}, {"features", BridgeProtocol::features()}, {"version", "test"}});
        return BridgeProtocol::messages(reply, request.id, BridgeProtocol::maxReplyBytes);
    }

    std::string path_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> received_;
};

TEST(ChromiumBridgeTest, ExtensionTalksThroughTheHost)
{
    if (::access(chromium, X_OK) != 0)
        GTEST_SKIP() << "Chromium is not installed";
    // The stub and the step listener write to sockets whose peer may have gone. Ignoring the
    // signal turns that into a failed write instead of the end of the test process.
    std::signal(SIGPIPE, SIG_IGN);
    char pattern[] = "/tmp/morvel-chromium-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    // Declared before the stub and the step server, so it is destroyed after both, and it also
    // runs when an ASSERT returns early. It points at `dir`, which must outlive it.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removeLater(
        &dir, [](const fs::path* d) { fs::remove_all(*d); });
    const fs::path config = dir / "config", data = dir / "data", extension = dir / "extension";
    fs::create_directories(config / "chromium/NativeMessagingHosts");
    fs::create_directories(data / "Morvel");
    fs::permissions(data / "Morvel", fs::perms::owner_all);
    fs::create_directories(extension);
    fs::create_directories(dir / "bin");

    // The host alone in its folder, so no application is started; its manifest names our test
    // extension.
    const fs::path host = dir / "bin/morvel-bridge";
    fs::copy_file(MORVEL_BRIDGE_HOST, host);
    // The temporary stream closes at the end of the statement, so the manifest is complete on disk
    // before the browser starts.
    std::ofstream(config / "chromium/NativeMessagingHosts" / (std::string(BridgeProtocol::hostName) + ".json"))
        << BridgeProtocol::hostManifest(host.string(), {extensionID});

    StubApplication app((data / "Morvel/bridge.sock").string());
    std::string text;
    // Each piece is 30 bytes, so the loop stops after 83,334 of them, at 2,500,020 bytes. Accents,
    // CJK, a flag made of two code points, a combining mark and escaped characters give chunk
    // borders awkward places to fall.
    while (text.size() < 2'500'000)
        text += "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x87\xa9\xf0\x9f\x87\xaa e\xcc\x81 \"/\\ ";
    app.bigReply = BridgeProtocol::reply("big", {{"text", text}});
    const auto bigMessages = BridgeProtocol::messages(app.bigReply, "big", BridgeProtocol::maxReplyBytes);
    ASSERT_GT(bigMessages.size(), 2u);

    // "expect" counts messages, not requests: the first four requests get one reply each, and
    // "big" gets one for each chunk.
    const std::vector<json> steps = {
        {{"requests", json::array({{{"id", "1"}, {"op", "hello"}},
                                   {{"id", "2"}, {"op", "hello"}, {"browser", "Spoof"}, {"browserBundleID", "x"}},
                                   json::array({1, 2}),
                                   "bare",
                                   {{"id", "big"}, {"op", "ocr"}}})},
         {"expect", 4 + bigMessages.size()},
         {"timeoutMs", 30000}},
        {{"requests", json::array({{{"id", "7"}, {"op", "hello"}}, {{"op", "hello"}}})},
         {"expect", 2},
         {"timeoutMs", 30000}},
    };
    // Runs on the server's thread before the step is sent. stop() returns only when the socket is
    // gone, so the extension can't send the second batch while the stub still answers.
    StepServer server(steps, [&](std::size_t index) {
        if (index == 1)
            app.stop();
    });
    ASSERT_GT(server.port, 0);
    writeExtension(extension, server.port);
    const pid_t browser =
        startChromium(config / "chromium", extension,
                      {"HOME=" + dir.string(), "XDG_CONFIG_HOME=" + config.string(), "XDG_DATA_HOME=" + data.string(),
                       "XDG_CACHE_HOME=" + (dir / "cache").string(), "PATH=/usr/bin:/bin"},
                      dir / "chromium.log");
    ASSERT_GT(browser, 0);

    // The outcome is checked only after the browser is stopped, so a timeout doesn't leave it
    // running.
    const auto result = server.result(120s);
    // The browser and everything it started are in their own session.
    stopSession(browser);
    // Does nothing if step 2 was served; otherwise it ends the stub here.
    app.stop();
    ASSERT_TRUE(result) << readFile(dir / "chromium.log");
    ASSERT_EQ(result->size(), 2u) << result->dump();

    // Step 1: requests reach the application annotated with the browser.
    const auto received = app.received();
    // Only the five requests of step 1, as the stub was gone before step 2.
    ASSERT_EQ(received.size(), 5u);
    const json first = json::parse(received[0]);
    EXPECT_EQ(first["browser"], "Chromium");
    EXPECT_EQ(first["browserBundleID"], "chromium");
    const json second = json::parse(received[1]);
    EXPECT_EQ(second["browser"], "Spoof");
    EXPECT_EQ(second["browserBundleID"], "chromium");
    EXPECT_EQ(received[2], "[1,2]");
    EXPECT_EQ(received[3], "\"bare\"");

    // The replies, the long one in chunks the browser accepted and joins back.
    const json& relayed = (*result)[0];
    EXPECT_TRUE(relayed["error"].is_null()) << relayed["error"];
    const auto& replies = relayed["replies"];
    ASSERT_EQ(replies.size(), 4 + bigMessages.size());
    EXPECT_EQ(replies[0]["app"], "Morvel");
    EXPECT_EQ(replies[0]["id"], "1");
    EXPECT_EQ(replies[2], (json{{"error", "bad-request"}, {"id", ""}}));
    // Keyed by index, so joining follows the chunk order whatever the order of arrival. A repeated
    // index would overwrite its entry and fail the size check below.
    std::map<std::int64_t, std::string> chunks;
    for (const auto& reply : replies) {
        if (reply.contains("chunk")) {
            EXPECT_EQ(reply["total"], bigMessages.size());
            chunks[reply["index"].get<std::int64_t>()] = reply["chunk"].get<std::string>();
        }
    }
    ASSERT_EQ(chunks.size(), bigMessages.size());
    std::string joined;
    for (const auto& [index, chunk] : chunks)
        joined += chunk;
    EXPECT_EQ(joined, app.bigReply);

    // Step 2: nothing listens, so the host answers by itself.
    const json& alone = (*result)[1];
    EXPECT_TRUE(alone["error"].is_null()) << alone["error"];
    // The request sent without an id is answered with an empty one, and the order of the replies
    // counts.
    EXPECT_EQ(alone["replies"],
              json::parse(R"([{"error":"app-not-running","id":"7"},{"error":"app-not-running","id":""}])"));
}

}
}
