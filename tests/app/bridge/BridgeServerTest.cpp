#include "BridgeFixture.h"

#include "app/bridge/BridgeConnection.h"
#include "core/base/UnicodeText.h"

#include <QFile>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace morvel::testing {
namespace {

class BridgeServerTest : public BridgeFixture {};

json page(json request)
{
    request["browser"] = "Chromium";
    request["browserBundleID"] = "chromium";
    request["pageUrl"] = "https://www.example.org/article";
    request["pageTitle"] = "An article";
    return request;
}

TEST_F(BridgeServerTest, HelloIsAnsweredWithTheApplicationAndNotesTheBrowser)
{
    BridgePeer peer(socketPath);
    ASSERT_TRUE(peer.connected);
    peer.send({{"id", "1"}, {"op", "hello"}, {"browser", "Chromium"}});
    EXPECT_EQ(nextFrame(peer),
              R"({"app":"Morvel","features":["ingest","ocr","removeBackground"],"id":"1","version":"9.9"})");
    ASSERT_TRUE(waitFor([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0], "Chromium");
}

TEST_F(BridgeServerTest, RefusedRequestsAreAnsweredExactly)
{
    const std::string notAPicture = QByteArray("hello").toBase64().toStdString();
    const struct {
        const char* name;
        std::string frame;
        const char* answer;
    } cases[] = {
        {"not JSON", "not json", R"({"error":"bad-request","id":""})"},
        {"not an object", "[1,2]", R"({"error":"bad-request","id":""})"},
        {"empty id", R"({"id":"","op":"hello"})", R"({"error":"bad-request","id":""})"},
        {"unknown op", R"({"id":"a/1","op":"fly"})", R"({"error":"bad-request","id":"a\/1"})"},
        {"share", R"({"id":"s","op":"share"})", R"({"error":"unsupported","id":"s"})"},
        {"no kind", R"({"id":"k1","op":"ingest","data":"x"})", R"({"error":"bad-request","id":"k1"})"},
        {"other kind", R"({"id":"k2","op":"ingest","kind":"video","data":"x"})",
         R"({"error":"bad-request","id":"k2"})"},
        {"empty text", R"({"id":"k3","op":"ingest","kind":"text","data":""})", R"({"error":"bad-request","id":"k3"})"},
        {"text not a string", R"({"id":"k4","op":"ingest","kind":"svg","data":7})",
         R"({"error":"bad-request","id":"k4"})"},
        {"no base64", R"({"id":"k5","op":"ingest","kind":"image","data":"!!!"})",
         R"({"error":"bad-request","id":"k5"})"},
        {"no picture to read", R"({"id":"o1","op":"ocr"})", R"({"error":"bad-request","id":"o1"})"},
        {"not a picture", R"({"id":"o2","op":"removeBackground","image":")" + notAPicture + R"("})",
         R"({"error":"bad-request","id":"o2"})"},
    };
    BridgePeer peer(socketPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(peer.sendBytes(BridgeProtocol::frame(c.frame)));
        EXPECT_EQ(nextFrame(peer), c.answer);
    }
    EXPECT_TRUE(store->items().empty());
}

TEST_F(BridgeServerTest, FramesAreSplitWhereverTheyArrive)
{
    BridgePeer peer(socketPath);
    // Two requests in one write, then one a byte at a time.
    ASSERT_TRUE(peer.sendBytes(BridgeProtocol::frame(R"({"id":"a","op":"share"})")
                               + BridgeProtocol::frame(R"({"id":"b","op":"share"})")));
    EXPECT_EQ(reply(peer)["id"], "a");
    EXPECT_EQ(reply(peer)["id"], "b");
    for (char byte : BridgeProtocol::frame(R"({"id":"c","op":"share"})")) {
        ASSERT_TRUE(peer.sendBytes(std::string(1, byte)));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(reply(peer)["id"], "c");
}

TEST_F(BridgeServerTest, AnOversizedLengthEndsTheConnectionWithOneAnswer)
{
    BridgePeer peer(socketPath);
    // 67,108,865 as the length, little-endian.
    std::string bytes("\x01\x00\x00\x04", 4);
    // The frame behind it, in the same write, is not handled.
    bytes += BridgeProtocol::frame(R"({"id":"after","op":"share"})");
    ASSERT_TRUE(peer.sendBytes(bytes));
    EXPECT_EQ(nextFrame(peer), R"({"error":"too-large","id":""})");
    EXPECT_TRUE(endedByServer(peer));
    EXPECT_TRUE(peer.frames.empty());

    // The largest frame is read whole (and is no request).
    BridgePeer largest(socketPath);
    ASSERT_TRUE(largest.sendBytes(BridgeProtocol::frame(std::string(BridgeProtocol::maxFrameBytes, ' '))));
    EXPECT_EQ(nextFrame(largest, 60s), R"({"error":"bad-request","id":""})");
}

TEST_F(BridgeServerTest, SavedContentBecomesClipsFromTheBrowser)
{
    BridgePeer peer(socketPath);
    peer.send(page({{"id", "t"}, {"op", "ingest"}, {"kind", "text"}, {"data", "words from a page"}}));
    const json text = reply(peer);
    ASSERT_EQ(text["ok"], true) << text;
    const ClipItem* saved = clip(text["clipId"]);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->content.text(), "words from a page");
    EXPECT_EQ(saved->details().sourceApp, "Chromium");
    EXPECT_EQ(saved->details().sourceAppID, "chromium");
    EXPECT_EQ(saved->details().sourceURL, "https://www.example.org/article");
    EXPECT_EQ(saved->details().sourceSiteName, "Example");
    EXPECT_EQ(saved->details().linkTitle, "An article");
    EXPECT_TRUE(hasLine(captureLines, "bridge: text from Chromium — saved"));
    EXPECT_EQ(seen.back(), "Chromium");

    peer.send({{"id", "s"},
               {"op", "ingest"},
               {"kind", "svg"},
               {"data", R"(<svg xmlns="http://www.w3.org/2000/svg" width="900" height="300"/>)"}});
    const json svg = reply(peer);
    ASSERT_TRUE(clip(svg["clipId"]));
    EXPECT_EQ(clip(svg["clipId"])->content.kind(), ClipContent::Kind::svg);
    EXPECT_TRUE(hasLine(captureLines, "bridge: svg from a browser — saved"));

    // A picture as a data URL is read after its comma.
    peer.send(page({{"id", "i"},
                    {"op", "ingest"},
                    {"kind", "image"},
                    {"data", "data:image/jpeg;base64," + imageBase64(30, 20, "JPEG")}}));
    const json image = reply(peer);
    const ClipItem* picture = clip(image["clipId"]);
    ASSERT_TRUE(picture) << image;
    EXPECT_EQ(picture->content.kind(), ClipContent::Kind::image);
    EXPECT_EQ(picture->details().imageFormat, "JPEG");
    EXPECT_EQ(store->pixelDimensions(picture->content.filename()), "30\u00D720");
    EXPECT_EQ(picture->details().sourceURL, "https://www.example.org/article");

    // A page title is kept to a sensible length, cut between characters.
    std::string longTitle;
    for (std::size_t i = 0; i < 3 * BridgeConnection::maxPageTitle; ++i)
        longTitle += "\u00E9";
    peer.send({{"id", "l"}, {"op", "ingest"}, {"kind", "text"}, {"data", "a long title"}, {"pageTitle", longTitle}});
    const ClipItem* titled = clip(reply(peer)["clipId"]);
    ASSERT_TRUE(titled);
    ASSERT_TRUE(titled->details().linkTitle);
    EXPECT_EQ(UnicodeText::graphemeCount(*titled->details().linkTitle), BridgeConnection::maxPageTitle);
    EXPECT_TRUE(titled->details().linkTitle->starts_with("\u00E9\u00E9"));
    EXPECT_TRUE(titled->details().linkTitle->ends_with("\u2026"));
    store->remove(titled->id);

    // The same picture again is the same clip.
    peer.send({{"id", "i2"}, {"op", "ingest"}, {"kind", "image"}, {"data", imageBase64(30, 20, "JPEG")}});
    EXPECT_EQ(reply(peer)["clipId"], image["clipId"]);
    EXPECT_EQ(store->items().size(), 3u);
}

TEST_F(BridgeServerTest, WhatTheStoreDoesNotKeep)
{
    BridgePeer peer(socketPath);
    // A blocked secret is taken, without a clip.
    peer.send({{"id", "1"}, {"op", "ingest"}, {"kind", "text"}, {"data", "key AKIAIOSFODNN7EXAMPLQ"}});
    EXPECT_EQ(reply(peer), (json{{"id", "1"}, {"ok", true}}));
    EXPECT_TRUE(hasLine(captureLines, "bridge: text from a browser — not kept"));
    // A picture the store cannot read fails.
    peer.send(
        {{"id", "2"}, {"op", "ingest"}, {"kind", "image"}, {"data", QByteArray("hello").toBase64().toStdString()}});
    EXPECT_EQ(reply(peer), (json{{"error", "failed"}, {"id", "2"}}));
    EXPECT_TRUE(hasLine(captureLines, "bridge: image from a browser — not kept"));
    // A picture deleted a moment ago is refused by the store, and fails too.
    peer.send({{"id", "3"}, {"op", "ingest"}, {"kind", "image"}, {"data", imageBase64(8, 8)}});
    const json kept = reply(peer);
    store->remove(*Uuid::parse(kept["clipId"].get<std::string>()));
    peer.send({{"id", "4"}, {"op", "ingest"}, {"kind", "image"}, {"data", imageBase64(8, 8)}});
    EXPECT_EQ(reply(peer), (json{{"error", "failed"}, {"id", "4"}}));
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(QDir(dataPath("images")).isEmpty());
}

TEST_F(BridgeServerTest, RecognitionWithoutARecognizerFindsNoTextAndKeepsThePicture)
{
    BridgePeer peer(socketPath);
    peer.send(page({{"id", "o"}, {"op", "ocr"}, {"image", imageBase64(12, 9)}}));
    EXPECT_EQ(reply(peer), (json{{"id", "o"}, {"text", ""}}));
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_EQ(store->items()[0].content.kind(), ClipContent::Kind::image);
    EXPECT_EQ(store->items()[0].details().sourceApp, "Chromium");

    // No background remover: nothing to cut out, and the picture is kept all the same.
    peer.send({{"id", "r"}, {"op", "removeBackground"}, {"image", imageBase64(14, 9)}});
    EXPECT_EQ(reply(peer), (json{{"error", "failed"}, {"id", "r"}}));
    EXPECT_EQ(store->items().size(), 2u);
}

TEST_F(BridgeServerTest, RecognisedTextAndCutOutsAreAnswered)
{
    server.reset();
    withRecognizer = withRemover = true;
    makeServer();
    BridgePeer peer(socketPath);
    peer.send({{"id", "o"}, {"op", "ocr"}, {"image", imageBase64(12, 9)}});
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 1; }));
    EXPECT_EQ(recognitions[0].image.size(), QSize(12, 9));
    recognitions[0].done(std::string("Hello\nworld"));
    EXPECT_EQ(reply(peer), (json{{"id", "o"}, {"text", "Hello\nworld"}}));

    // A cut-out larger than a message arrives in chunks; the picture and the cut-out are clips.
    peer.send({{"id", "r"}, {"op", "removeBackground"}, {"image", imageBase64(16, 16)}});
    ASSERT_TRUE(waitFor([&] { return removals.size() == 1; }));
    removals[0].done(noise(900, 900));
    std::string joined;
    for (std::int64_t index = 0, total = 1; index < total; ++index) {
        const json chunk = reply(peer);
        ASSERT_EQ(chunk["index"], index) << chunk.dump().substr(0, 200);
        total = chunk["total"];
        joined += chunk["chunk"].get<std::string>();
    }
    const json answer = json::parse(joined);
    const QImage returned = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(answer["image"])));
    EXPECT_EQ(returned.size(), QSize(900, 900));
    ASSERT_EQ(store->items().size(), 3u);
    EXPECT_EQ(*store->pixelDimensions(store->items()[0].content.filename()), "900\u00D7900");
    EXPECT_EQ(*store->pixelDimensions(store->items()[1].content.filename()), "16\u00D716");
}

TEST_F(BridgeServerTest, PictureJobsRunOneAtATimeAcrossConnections)
{
    server.reset();
    withRecognizer = true;
    makeServer();
    BridgePeer first(socketPath), second(socketPath);
    first.send({{"id", "1"}, {"op", "ocr"}, {"image", imageBase64(10, 10)}});
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 1; }));
    second.send({{"id", "2"}, {"op", "ocr"}, {"image", imageBase64(11, 11)}});
    // The second picture is not even saved while the first job runs.
    waitFor([] { return false; }, 300ms);
    EXPECT_EQ(recognitions.size(), 1u);
    EXPECT_EQ(store->items().size(), 1u);

    recognitions[0].done(std::string("one"));
    EXPECT_EQ(reply(first)["text"], "one");
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 2; }));
    EXPECT_EQ(store->items().size(), 2u);
    recognitions[1].done(std::nullopt);
    EXPECT_EQ(reply(second)["text"], "");
}

// When a request's time is up, work that has begun answers it however late; work that has not
// begun is given up: answered "failed", it never runs, and its picture is not saved.
TEST_F(BridgeServerTest, TheWatchdogGivesUpWorkThatHasNotBegun)
{
    server.reset();
    withRecognizer = true;
    makeServer();
    BridgePeer peer(socketPath);
    peer.send({{"id", "running"}, {"op", "ocr"}, {"image", imageBase64(10, 10)}});
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 1; }));
    peer.send({{"id", "queued"}, {"op", "ocr"}, {"image", imageBase64(11, 11)}});
    ASSERT_TRUE(waitFor([&] { return server->requests().waitingPictureJobs() == 1; }));
    scheduler.advance(BridgeProtocol::requestTimeout - 0.5);
    EXPECT_FALSE(nextFrame(peer, 200ms));
    scheduler.advance(0.5);
    EXPECT_EQ(reply(peer), (json{{"error", "failed"}, {"id", "queued"}}));
    EXPECT_FALSE(nextFrame(peer, 200ms));
    EXPECT_EQ(server->requests().waitingPictureJobs(), 0u);

    recognitions[0].done(std::string("late"));
    EXPECT_EQ(reply(peer), (json{{"id", "running"}, {"text", "late"}}));
    waitFor([] { return false; }, 300ms);
    EXPECT_EQ(recognitions.size(), 1u);
    EXPECT_EQ(store->items().size(), 1u);
}

TEST_F(BridgeServerTest, TheWatchdogRunsFromTheParseWhileTheMainThreadIsBusy)
{
    BridgePeer peer(socketPath);
    timeval timeout{10, 0};
    ::setsockopt(peer.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Nothing runs on the main thread from here on; the second request is answered once the first
    // has been read.
    peer.send({{"id", "i"}, {"op", "ingest"}, {"kind", "text"}, {"data", "never saved"}});
    peer.send({{"id", "s"}, {"op", "share"}});
    const auto blockingRead = [&] {
        char buffer[4096];
        while (peer.frames.empty()) {
            const ssize_t n = ::read(peer.fd, buffer, sizeof buffer);
            if (n <= 0)
                return json();
            for (auto& payload : peer.reader.append(std::string_view(buffer, std::size_t(n))).payloads)
                peer.frames.push_back(std::move(payload));
        }
        const json answer = json::parse(peer.frames.front());
        peer.frames.pop_front();
        return answer;
    };
    EXPECT_EQ(blockingRead()["id"], "s");
    scheduler.advance(BridgeProtocol::requestTimeout);
    // The server notices the time at its next turn: another peer comes.
    BridgePeer other(socketPath);
    EXPECT_EQ(blockingRead(), (json{{"error", "failed"}, {"id", "i"}}));

    // The main thread gets to it: given up, it is not saved, as the answer said.
    waitFor([] { return false; }, 300ms);
    EXPECT_TRUE(store->items().empty());
    EXPECT_FALSE(nextFrame(peer, 200ms));
}

// An id serves one request of a connection: a request that uses it again is refused without being
// performed, with an answer that names no request (the id's own answer was given).
TEST_F(BridgeServerTest, AnIdServesOneRequestPerConnection)
{
    BridgePeer one(socketPath), other(socketPath);
    one.send({{"id", "x"}, {"op", "hello"}});
    one.send({{"id", "x"}, {"op", "ingest"}, {"kind", "text"}, {"data", "not performed"}});
    one.send({{"id", "x"}, {"op", "Hello"}});
    other.send({{"id", "x"}, {"op", "share"}});
    EXPECT_EQ(reply(one)["app"], "Morvel");
    EXPECT_EQ(nextFrame(one), R"({"error":"bad-request","id":""})");
    EXPECT_EQ(nextFrame(one), R"({"error":"bad-request","id":""})");
    EXPECT_EQ(reply(other)["error"], "unsupported");
    waitFor([] { return false; }, 300ms);
    EXPECT_TRUE(store->items().empty());
    EXPECT_FALSE(nextFrame(one, 200ms));
}

TEST_F(BridgeServerTest, APeerLeavingDuringRecognitionCostsNothingElse)
{
    server.reset();
    withRecognizer = true;
    makeServer();
    const auto before = openSockets();
    BridgePeer peer(socketPath);
    peer.send({{"id", "1"}, {"op", "ocr"}, {"image", imageBase64(10, 10)}});
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 1; }));
    // The browser is done; the server closes its end at once, the job still running.
    ::shutdown(peer.fd, SHUT_WR);
    EXPECT_TRUE(endedByServer(peer));
    EXPECT_TRUE(peer.frames.empty());
    peer.close();
    recognitions[0].done(std::string("nobody reads this"));
    // The picture is kept, the next job runs.
    EXPECT_EQ(store->items().size(), 1u);
    BridgePeer next(socketPath);
    next.send({{"id", "2"}, {"op", "ocr"}, {"image", imageBase64(11, 11)}});
    ASSERT_TRUE(waitFor([&] { return recognitions.size() == 2; }));
    recognitions[1].done(std::nullopt);
    EXPECT_EQ(reply(next)["text"], "");
    next.close();
    EXPECT_TRUE(waitFor([&] { return openSockets() == before; }))
        << describe(openSockets()) << "\nbefore: " << describe(before);
}

TEST_F(BridgeServerTest, StartingStoppingAndTheSocketFile)
{
    struct stat info {};
    ASSERT_EQ(::stat(socketPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A second start opens nothing more.
    const auto listening = openSockets();
    server->start();
    EXPECT_EQ(openSockets(), listening);

    server->stop();
    EXPECT_FALSE(server->isListening());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(socketPath)));
    EXPECT_FALSE(BridgePeer(socketPath).connected);
    server->start();
    ASSERT_EQ(::stat(socketPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    BridgePeer peer(socketPath);
    peer.send({{"id", "1"}, {"op", "share"}});
    EXPECT_EQ(reply(peer)["id"], "1");

    // Connections already accepted outlive a stop.
    server->stop();
    peer.send({{"id", "2"}, {"op", "share"}});
    EXPECT_EQ(reply(peer)["id"], "2");
}

TEST_F(BridgeServerTest, ASocketThatCannotBeOpened)
{
    server.reset();
    // Too long: the server stays off, silently.
    socketPath = root.path().toStdString() + "/" + std::string(120, 'd') + "/bridge.sock";
    captureLines.clear();
    makeServer();
    EXPECT_FALSE(server->isListening());
    EXPECT_TRUE(captureLines.empty());

    // A folder that is a file: logged with the error number, and tried again on the next start.
    server.reset();
    writeFile(root.path() + "/file", "x");
    socketPath = root.path().toStdString() + "/file/bridge.sock";
    makeServer();
    EXPECT_FALSE(server->isListening());
    EXPECT_TRUE(hasLine(captureLines, "bridge: couldn't open the socket (errno 20)"));
}

TEST_F(BridgeServerTest, EverySocketIsClosedOnExec)
{
    BridgePeer peer(socketPath);
    peer.send({{"id", "1"}, {"op", "share"}});
    reply(peer);
    int sockets = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        char link[64] = {};
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        if (::readlink(path.c_str(), link, sizeof link - 1) <= 0)
            continue;
        const std::string target = link;
        if (!target.starts_with("socket:") && target != "anon_inode:[eventfd]")
            continue;
        ++sockets;
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << fd << " " << target;
    }
    // Ours: the listening socket, the accepted one, the serving thread's wake-up, the peer.
    EXPECT_GE(sockets, 4);
}

TEST_F(BridgeServerTest, APeerOfAnotherUserGetsNoByte)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    // Open enough for the other user to reach the socket: only the server's own check stops it.
    for (const QString& folder : {root.path(), dataPath("")})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(socketPath.c_str(), 0666);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(4);
        char byte;
        ::_exit(::read(fd, &byte, 1) == 0 ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.empty());
}

}
}
