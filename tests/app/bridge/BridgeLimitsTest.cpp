// Local peers that try to wear the server out: huge ids and deep frames, hundreds of connections
// that do nothing, peers that stall. Each costs a bounded share, and a good peer is still served.
#include "BridgeFixture.h"

#include "app/bridge/BridgeConnection.h"
#include "app/bridge/BridgeBudget.h"
#include "app/bridge/BridgeLoop.h"

#include <QBuffer>
#include <dirent.h>
#include <sys/wait.h>
#include <fstream>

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

// Another process of our user: opens `connections` connections and sends each frame on each, then
// holds them until told to go. Only system calls run in it (it is forked from a process with threads).
class PeerProcess {
public:
    PeerProcess(const std::string& path, std::size_t connections, const std::string& frame)
    {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Nothing of the test's (the other peers' pipes, the server's sockets) stays open here.
            for (int fd = 3; fd < 4096; ++fd)
                if (fd != ready[1] && fd != go[0])
                    ::close(fd);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.data(), path.size());
            for (std::size_t i = 0; i < connections; ++i) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                    (void)!::write(fd, frame.data(), frame.size());
            }
            (void)!::write(ready[1], "r", 1);
            char byte;
            (void)!::read(go[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char byte;
        ready_ = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        go_ = go[1];
    }
    ~PeerProcess()
    {
        if (go_ >= 0)
            ::close(go_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool ready_ = false;
};

// A peer that opens one connection too many loses its own oldest, busy or not; the newcomer is served.
TEST_F(BridgeLimitsTest, APeersNewcomerIsServedAndItsOwnOldestMakesRoom)
{
    server.reset();
    withRecognizer = true;
    makeServer();
    // Each has a picture with the recogniser, which takes one at a time.
    std::vector<std::unique_ptr<BridgePeer>> busy;
    for (std::size_t i = 0; i < BridgeLoop::limits.perPeer; ++i) {
        busy.push_back(std::make_unique<BridgePeer>(socketPath));
        busy.back()->send({{"id", "o"}, {"op", "ocr"}, {"image", imageBase64(8, 8)}});
        // Answered after the picture request was read.
        busy.back()->send({{"id", "s"}, {"op", "share"}});
        ASSERT_EQ(reply(*busy.back())["id"], "s");
    }
    BridgePeer newcomer(socketPath);
    newcomer.send({{"id", "n"}, {"op", "share"}});
    EXPECT_EQ(reply(newcomer)["id"], "n");
    EXPECT_TRUE(endedByServer(*busy[0]));
    EXPECT_TRUE(busy[0]->frames.empty());

    // Its recognition had begun: it ends, unanswered; the others follow.
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 1; }));
    recognitions[0].done(std::string("nobody's"));
    for (std::size_t i = 1; i < busy.size(); ++i) {
        ASSERT_TRUE(waitFor([&] { return recognitions.size() == i + 1; }));
        recognitions[i].done(std::string("text ") + std::to_string(i));
        EXPECT_EQ(reply(*busy[i])["text"], "text " + std::to_string(i));
    }
}

// Other processes of our user fill the limit in all with busy connections: a newcomer is still
// served, and one of theirs makes room.
TEST_F(BridgeLimitsTest, ProcessesHoldingEveryConnectionCostOnlyTheirOwn)
{
    server.reset();
    withRecognizer = true;
    makeServer();
    const std::string picture =
        BridgeProtocol::frame(json{{"id", "o"}, {"op", "ocr"}, {"image", imageBase64(8, 8)}}.dump());
    std::vector<std::unique_ptr<PeerProcess>> hogs;
    for (std::size_t i = 0; i < BridgeLoop::limits.total / BridgeLoop::limits.perPeer; ++i) {
        hogs.push_back(std::make_unique<PeerProcess>(socketPath, BridgeLoop::limits.perPeer, picture));
        ASSERT_TRUE(hogs.back()->ready());
    }
    // One job runs, the others wait.
    ASSERT_TRUE(waitFor([&] { return server->requests().waitingPictureJobs() == BridgeLoop::limits.total - 1; }))
        << server->requests().waitingPictureJobs();

    BridgePeer newcomer(socketPath);
    newcomer.send({{"id", "n"}, {"op", "hello"}});
    EXPECT_EQ(reply(newcomer)["id"], "n");
}

// A peer that takes none of its replies is let go after a while, and at once when they pile up.
TEST_F(BridgeLimitsTest, PeersThatLeaveTheirRepliesUnreadAreLetGo)
{
    server.reset();
    withRemover = true;
    makeServer();
    BridgePeer deaf(socketPath), piling(socketPath);
    deaf.send({{"id", "r"}, {"op", "removeBackground"}, {"image", imageBase64(16, 16)}});
    ASSERT_TRUE(waitFor([&] { return removals.size() == 1; }));
    removals[0].done(noise(900, 900));
    ASSERT_TRUE(waitFor([&] { return readable(deaf, POLLIN); }));
    scheduler.advance(BridgeConnection::unreadTimeout - 0.1);
    EXPECT_FALSE(waitFor([&] { return readable(deaf, POLLRDHUP); }, 200ms));
    scheduler.advance(0.1);
    EXPECT_TRUE(waitFor([&] { return readable(deaf, POLLRDHUP); }));

    // Three large cut-outs: the second and third wait behind the first, more than may wait.
    for (int i = 0; i < 3; ++i)
        piling.send({{"id", std::to_string(i)}, {"op", "removeBackground"}, {"image", imageBase64(16, 16)}});
    for (std::size_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(waitFor([&] { return removals.size() == i + 1; }));
        removals[i].done(noise(1500, 1500));
    }
    EXPECT_TRUE(waitFor([&] { return readable(piling, POLLRDHUP); }, 60s));
}

TEST_F(BridgeLimitsTest, PeersThatStallAreLetGoAndBusyOnesStay)
{
    server.reset();
    withRecognizer = true;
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
    // Waits for the recogniser all along.
    BridgePeer waiting(socketPath);
    waiting.send({{"id", "o"}, {"op", "ocr"}, {"image", imageBase64(8, 8)}});
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 1; }));

    const auto stillOpen = [&](BridgePeer& peer) { return !endedByServer(peer, 200ms); };
    scheduler.advance(BridgeProtocol::requestTimeout - 0.1);
    EXPECT_TRUE(stillOpen(halfway));
    scheduler.advance(0.1);
    EXPECT_TRUE(endedByServer(halfway));
    EXPECT_TRUE(stillOpen(quiet));
    // Its recognition had begun: the answer is the recognition's, when it comes.
    EXPECT_FALSE(nextFrame(waiting, 200ms));

    scheduler.advance(BridgeConnection::idleTimeout - BridgeProtocol::requestTimeout);
    EXPECT_TRUE(endedByServer(quiet));
    EXPECT_TRUE(stillOpen(waiting));
    recognitions[0].done(std::string("late"));
    EXPECT_EQ(reply(waiting), (json{{"id", "o"}, {"text", "late"}}));
    waiting.send({{"id", "next"}, {"op", "share"}});
    EXPECT_EQ(reply(waiting)["id"], "next");
}

// A large frame is read only once the budget has room for it; small ones go meanwhile.
TEST_F(BridgeLimitsTest, LargeFramesWaitForTheBudget)
{
    server.reset();
    withRecognizer = true;
    makeServer();
    // Room for nothing more while anything is held: one large request at a time.
    server->budget().setLimit(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise(140, 140).save(&buffer, "PNG"));
    const std::string large = png.toBase64().toStdString();
    // Larger than needs no share, and small enough that the socket takes it and what follows unread.
    ASSERT_GT(large.size(), BridgeBudget::freeBytes);
    BridgePeer first(socketPath), second(socketPath), small(socketPath);
    first.send({{"id", "1"}, {"op", "ocr"}, {"image", large}});
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 1; }));
    second.send({{"id", "2"}, {"op", "ocr"}, {"image", large}});
    second.send({{"id", "after 2"}, {"op", "share"}});
    small.send({{"id", "s"}, {"op", "hello"}});
    EXPECT_EQ(reply(small)["id"], "s");
    EXPECT_FALSE(nextFrame(second, 300ms));
    EXPECT_GT(server->budget().used(), large.size() / 2);

    recognitions[0].done(std::string("one"));
    EXPECT_EQ(reply(first)["text"], "one");
    EXPECT_EQ(reply(second)["id"], "after 2");
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 2; }));
    recognitions[1].done(std::string("two"));
    EXPECT_EQ(reply(second)["text"], "two");
    EXPECT_TRUE(waitFor([&] { return server->budget().used() == 0; }));
}

}
}
