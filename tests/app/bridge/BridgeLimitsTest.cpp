// Local peers that try to wear the server out: huge ids and deep frames, hundreds of connections
// that do nothing, peers that stall. Each costs a bounded share, and a good peer is still served.
#include "BridgeFixture.h"

#include "app/bridge/BridgeConnection.h"
#include "app/bridge/BridgeLoop.h"

#include <dirent.h>
#include <fstream>
#include <random>

namespace morvel::testing {
namespace {

class BridgeLimitsTest : public BridgeFixture {};

long long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stoll(line.substr(6));
    return 0;
}

// Whether the peer has something of `events` to read (POLLRDHUP: the server's end is closed), read or not.
bool readable(const BridgePeer& peer, short events)
{
    pollfd p{peer.fd, events, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (events | POLLHUP)) != 0;
}

int threadCount()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

TEST_F(BridgeLimitsTest, HugeIdsAndDeepFramesAreRefusedWithoutBeingBuilt)
{
    BridgePeer peer(socketPath);
    const std::string longest(BridgeProtocol::maxIdBytes, 'i');
    peer.send({{"id", longest}, {"op", "hello"}});
    EXPECT_EQ(reply(peer)["id"], longest);

    const long long peakBefore = peakKilobytes();
    const std::string refusals[] = {
        json{{"id", std::string(BridgeProtocol::maxIdBytes + 1, 'i')}, {"op", "hello"}}.dump(),
        json{{"id", std::string(std::size_t(1) << 20, 'i')}, {"op", "hello"}}.dump(),
        std::string(BridgeProtocol::maxFrameBytes, '['),
    };
    for (const std::string& frame : refusals) {
        ASSERT_TRUE(peer.sendBytes(BridgeProtocol::frame(frame)));
        ASSERT_EQ(nextFrame(peer, 60s), R"({"error":"bad-request","id":""})") << frame.substr(0, 40);
    }
    // The largest frame is the most held at once.
    EXPECT_LT(peakKilobytes() - peakBefore, 512 * 1024);
    peer.send({{"id", "after"}, {"op", "share"}});
    EXPECT_EQ(reply(peer)["id"], "after");
}

TEST_F(BridgeLimitsTest, IdleConnectionsMakeRoomAndHaveNoThreadOfTheirOwn)
{
    // The workers that handle frames are running already.
    BridgePeer first(socketPath);
    first.send({{"id", "1"}, {"op", "share"}});
    reply(first);
    first.close();
    const int threadsBefore = threadCount();
    const std::size_t socketsBefore = openSockets().size();

    // One peer opens many connections and sends nothing.
    std::vector<std::unique_ptr<BridgePeer>> idle;
    for (int i = 0; i < 200; ++i)
        idle.push_back(std::make_unique<BridgePeer>(socketPath));
    BridgePeer good(socketPath);
    good.send({{"id", "g"}, {"op", "ingest"}, {"kind", "text"}, {"data", "still served"}});
    EXPECT_EQ(reply(good)["ok"], true);

    // The server keeps a few of them, the newest; the others see their end.
    const std::size_t ours = idle.size() + 1;
    EXPECT_TRUE(waitFor([&] { return openSockets().size() <= socketsBefore + ours + BridgeLoop::limits.perPeer; }))
        << openSockets().size() - socketsBefore - ours << " kept";
    std::size_t ended = 0;
    for (auto& peer : idle) {
        peer->pump();
        ended += peer->ended;
    }
    EXPECT_EQ(ended, idle.size() + 1 - BridgeLoop::limits.perPeer);
    EXPECT_LE(threadCount(), threadsBefore + 2);
}

TEST_F(BridgeLimitsTest, BusyConnectionsAreNeverClosedToMakeRoom)
{
    server.reset();
    withRecognizer = true;
    makeServer();
    // Each has a picture waiting for the recogniser, which takes one at a time.
    std::vector<std::unique_ptr<BridgePeer>> busy;
    for (std::size_t i = 0; i < BridgeLoop::limits.perPeer; ++i) {
        busy.push_back(std::make_unique<BridgePeer>(socketPath));
        busy.back()->send({{"id", "o"}, {"op", "ocr"}, {"image", imageBase64(8, 8)}});
        // Answered after the picture request was read.
        busy.back()->send({{"id", "s"}, {"op", "share"}});
        ASSERT_EQ(reply(*busy.back())["id"], "s");
    }
    BridgePeer refused(socketPath);
    EXPECT_TRUE(endedByServer(refused));
    EXPECT_TRUE(refused.frames.empty());

    for (std::size_t i = 0; i < busy.size(); ++i) {
        ASSERT_TRUE(waitFor([&] { return recognitions.size() == i + 1; }));
        recognitions[i].done(std::string("text ") + std::to_string(i));
        EXPECT_EQ(reply(*busy[i])["text"], "text " + std::to_string(i));
    }
    BridgePeer welcome(socketPath);
    welcome.send({{"id", "w"}, {"op", "share"}});
    EXPECT_EQ(reply(welcome)["id"], "w");
}

TEST_F(BridgeLimitsTest, PeersThatStallAreLetGoAndBusyOnesStay)
{
    server.reset();
    withRecognizer = withRemover = true;
    makeServer();
    // Answered, then nothing more.
    BridgePeer quiet(socketPath);
    quiet.send({{"id", "q"}, {"op", "share"}});
    reply(quiet);
    // Stops in the middle of a frame (sent with a request answered once it has been read).
    BridgePeer halfway(socketPath);
    ASSERT_TRUE(halfway.sendBytes(BridgeProtocol::frame(R"({"id":"h","op":"share"})")
                                  + BridgeProtocol::frame(R"({"id":"unfinished"})").substr(0, 10)));
    reply(halfway);
    // Takes none of a long reply.
    BridgePeer deaf(socketPath);
    deaf.send({{"id", "r"}, {"op", "removeBackground"}, {"image", imageBase64(16, 16)}});
    ASSERT_TRUE(waitFor([&] { return removals.size() == 1; }));
    QImage cutout(900, 900, QImage::Format_ARGB32);
    std::mt19937 random(1);
    for (int y = 0; y < cutout.height(); ++y)
        for (int x = 0; x < cutout.width(); ++x)
            cutout.setPixel(x, y, random());
    removals[0].done(cutout);
    ASSERT_TRUE(waitFor([&] { return readable(deaf, POLLIN); }));
    // Waits for the recogniser all along.
    BridgePeer waiting(socketPath);
    waiting.send({{"id", "o"}, {"op", "ocr"}, {"image", imageBase64(8, 8)}});
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 1; }));

    const auto stillOpen = [&](BridgePeer& peer) { return !endedByServer(peer, 200ms); };
    scheduler.advance(BridgeProtocol::requestTimeout - 0.1);
    EXPECT_TRUE(stillOpen(halfway));
    scheduler.advance(0.1);
    EXPECT_TRUE(endedByServer(halfway));
    EXPECT_TRUE(waitFor([&] { return readable(deaf, POLLRDHUP); }));
    EXPECT_TRUE(stillOpen(quiet));
    EXPECT_EQ(reply(waiting), (json{{"error", "failed"}, {"id", "o"}}));

    scheduler.advance(BridgeConnection::idleTimeout - BridgeProtocol::requestTimeout);
    EXPECT_TRUE(endedByServer(quiet));
    EXPECT_TRUE(stillOpen(waiting));
    recognitions[0].done(std::string("too late"));
    waiting.send({{"id", "next"}, {"op", "share"}});
    EXPECT_EQ(reply(waiting)["id"], "next");
}

}
}
