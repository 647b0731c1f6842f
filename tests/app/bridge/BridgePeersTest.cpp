// Peers that misbehave, each on a thread of its own, beside one that saves clips: every one of
// them costs its own connection only. The good peer is answered all along, and every clip it was
// told was saved is in the store after a restart.
#include "BridgeFixture.h"

#include <atomic>
#include <csignal>
#include <random>
#include <thread>

namespace morvel::testing {
namespace {

class BridgePeersTest : public BridgeFixture {};

std::string lengthPrefix(std::uint32_t length)
{
    return std::string{char(length & 0xFF), char(length >> 8 & 0xFF), char(length >> 16 & 0xFF),
                       char(length >> 24 & 0xFF)};
}

// Writes what the socket takes without waiting.
void sendWhatFits(BridgePeer& peer, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(peer.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            return;
        sent += std::size_t(n);
    }
}

// Reads frames until `count` have come or the server ends the connection (a blocking read).
std::vector<std::string> readFrames(BridgePeer& peer, std::size_t count)
{
    std::vector<std::string> frames;
    char buffer[65536];
    while (frames.size() < count) {
        const ssize_t n = ::read(peer.fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (auto& payload : peer.reader.append(std::string_view(buffer, std::size_t(n))).payloads)
            frames.push_back(std::move(payload));
    }
    return frames;
}

bool endsWithoutMore(BridgePeer& peer)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(peer.fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0 && errno != EINTR)
            return true;
    }
}

TEST_F(BridgePeersTest, MisbehavingPeersCostTheirOwnConnectionOnly)
{
    // A write to a peer that has gone must fail, not end the program.
    std::signal(SIGPIPE, SIG_DFL);
    server.reset();
    unlimited = true;
    withRemover = true;
    makeServer();
    const auto before = openSockets();

    std::atomic<bool> allDone{false};
    std::atomic<int> running{0};
    std::vector<std::thread> peers;
    std::vector<std::string> problems;
    std::mutex problemsLock;
    auto problem = [&](std::string what) {
        std::lock_guard lock(problemsLock);
        problems.push_back(std::move(what));
    };
    auto peerThread = [&](std::function<void()> script) {
        ++running;
        peers.emplace_back([&running, script = std::move(script)] {
            script();
            --running;
        });
    };

    // Leaves in the middle of a long reply (a cut-out sent in chunks).
    peerThread([&] {
        BridgePeer peer(socketPath);
        peer.send({{"id", "cut"}, {"op", "removeBackground"}, {"image", imageBase64(20, 20)}});
        char buffer[1000];
        std::size_t got = 0;
        while (got < sizeof buffer) {
            const ssize_t n = ::read(peer.fd, buffer, sizeof buffer - got);
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        if (got < sizeof buffer)
            problem("the cut-out never started to arrive");
    });
    // Floods requests, reads nothing and leaves.
    peerThread([&] {
        BridgePeer peer(socketPath);
        std::string flood;
        for (int i = 0; i < 20000; ++i)
            flood += BridgeProtocol::frame(R"({"id":")" + std::to_string(i) + R"(","op":"hello"})");
        sendWhatFits(peer, flood);
    });
    // Garbage: frames of random bytes, each refused.
    peerThread([&] {
        BridgePeer peer(socketPath);
        std::mt19937 random(7);
        std::string garbage;
        for (int i = 0; i < 200; ++i) {
            std::string noise(random() % 2000, '\0');
            for (char& c : noise)
                c = char(random());
            garbage += BridgeProtocol::frame(noise);
        }
        peer.sendBytes(garbage);
        for (const auto& refused : readFrames(peer, 200))
            if (refused != R"({"error":"bad-request","id":""})")
                problem("garbage was answered " + refused);
    });
    // An oversized length.
    peerThread([&] {
        BridgePeer peer(socketPath);
        peer.sendBytes(lengthPrefix(0xFFFFFFFF) + "{}");
        const auto frames = readFrames(peer, 1);
        if (frames.size() != 1 || frames[0] != R"({"error":"too-large","id":""})" || !endsWithoutMore(peer))
            problem("an oversized frame was not refused once");
    });
    // A truncated frame, then gone.
    peerThread([&] {
        BridgePeer peer(socketPath);
        peer.sendBytes(lengthPrefix(1000) + R"({"id":"cut)");
    });
    // A truncated frame, and it stays until the end.
    peerThread([&] {
        BridgePeer peer(socketPath);
        peer.sendBytes(lengthPrefix(1000) + R"({"id":"cut)");
        while (!allDone)
            std::this_thread::sleep_for(10ms);
    });
    // Saves clips without ever reading an answer, and stays.
    peerThread([&] {
        BridgePeer peer(socketPath);
        std::string flood;
        for (int i = 0; i < 500; ++i)
            flood += BridgeProtocol::frame(json{
                {"id", std::to_string(i)}, {"op", "ingest"}, {"kind", "text"}, {"data", "flood " + std::to_string(i)}}
                                               .dump());
        sendWhatFits(peer, flood);
        while (!allDone)
            std::this_thread::sleep_for(10ms);
    });

    // The good peer: one clip at a time, each acknowledged.
    std::vector<std::pair<std::string, std::string>> acknowledged;
    peerThread([&] {
        BridgePeer peer(socketPath);
        for (int i = 0; i < 200; ++i) {
            const std::string text = "good " + std::to_string(i);
            peer.send({{"id", "g" + std::to_string(i)}, {"op", "ingest"}, {"kind", "text"}, {"data", text}});
            const auto frames = readFrames(peer, 1);
            if (frames.size() != 1) {
                problem("the good peer lost its connection");
                return;
            }
            const json answer = json::parse(frames[0]);
            if (answer["id"] != "g" + std::to_string(i) || !answer.contains("clipId")) {
                problem("the good peer got " + frames[0]);
                return;
            }
            acknowledged.emplace_back(answer["clipId"], text);
        }
    });

    // The main thread serves the store and cuts out the one picture.
    const QImage cutout = noise(900, 900, 3);
    const bool finished = waitFor(
        [&] {
            for (auto& removal : removals)
                if (removal.done)
                    std::exchange(removal.done, nullptr)(cutout);
            return running == 2;
        },
        120s);
    allDone = true;
    waitFor([&] { return running == 0; }, 10s);
    for (auto& peer : peers)
        peer.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(acknowledged.size(), 200u);

    // Still serving, and every descriptor of the peers that left is closed.
    BridgePeer late(socketPath);
    late.send({{"id", "late"}, {"op", "share"}});
    EXPECT_EQ(reply(late)["id"], "late");
    late.close();
    EXPECT_TRUE(waitFor([&] { return openSockets() == before; }))
        << describe(openSockets()) << "\nbefore: " << describe(before);

    // Every acknowledged clip was kept.
    server.reset();
    restart();
    for (const auto& [id, text] : acknowledged) {
        const ClipItem* saved = clip(id);
        ASSERT_TRUE(saved) << text;
        EXPECT_EQ(saved->content.text(), text);
    }
}

}
}
