/*
 * Captures links to a small web server on the loopback address and checks which previews the store
 * fetches, parses and saves. A test registers raw responses by path, opens the store, adds a clip
 * holding a link, and waits until the title shows up in the newest clip. Server and store share
 * the test's thread, so nothing is answered unless events are processed during the wait. The
 * server's list of requests shows when a fetch started and when none did. The last test needs
 * neither store nor server and checks how page bytes become text.
 */
#include "StoreFixture.h"
#include "tests/platform/WaitUntil.h"
#include "app/store/enrichment/LinkPreviewFetcher.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>

namespace morvel::testing {
namespace {

// The long default only bounds a failing run, because the wait ends as soon as the condition
// holds.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000)
{
    return waitUntil(condition, milliseconds);
}

// A local HTTP server: each path answers with a fixed response (status line, headers and body,
// sent as they stand), an unknown path with 404; "/stalled" gets nothing back and the connection
// stays open. It keeps the requests it was sent.
class LocalWebServer {
public:
    LocalWebServer()
    {
        // No port is given, so the system picks a free one, and url() reads it back from the
        // server.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // Each connection has its own buffer, kept alive by the handler, because a request
                // may arrive in several pieces.
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    request->append(socket->readAll());
                    // The empty line ends the request headers. Until it has arrived the path could
                    // be cut short, so nothing is recorded or answered.
                    if (!request->contains("\r\n\r\n"))
                        return;
                    // Recorded before the path is looked up, so stalled and unknown paths count as
                    // requests too.
                    requests.push_back(*request);
                    // The path is the second word of the request line: "GET /page HTTP/1.1" gives
                    // "/page".
                    const QByteArray path = request->split(' ').value(1);
                    // Emptied so that a further request on the same connection is not read
                    // together with this one.
                    request->clear();
                    const auto route = routes.find(path);
                    if (route != routes.end())
                        socket->write(route->second);
                    else if (path != "/stalled")
                        socket->write(response("404 Not Found", "", ""));
                });
            }
        });
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }

    // Each header passed in must bring its own line end. Without the length, the reply also lacks
    // "Connection: close", and since the server keeps the connection open, the client cannot tell
    // where the body ends.
    static QByteArray response(const QByteArray& status, const QByteArray& headers, const QByteArray& body,
                               bool withLength = true)
    {
        QByteArray r = "HTTP/1.1 " + status + "\r\n" + headers;
        if (withLength)
            r += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
        return r + "\r\n" + body;
    }

    QTcpServer server;
    // Keyed by the path exactly as it stands in the request line, with the complete raw response
    // as the value.
    std::map<QByteArray, QByteArray> routes;
    std::vector<QByteArray> requests;
};

class LinkPreviewTest : public StoreFixture {
protected:
    // Previews are switched on before any test opens the store. The sample page has both a plain
    // title and an og:title, so a test can tell which one wins, and its picture addresses are
    // relative, so they must be resolved against the page. The cookie is there to show that later
    // requests do not return it.
    LinkPreviewTest()
    {
        linkPreviews = true;
        const QByteArray page = "<html><head><title>Fallback</title>"
                                "<meta property=\"og:title\" content=\"Harbour &amp; Lights\">"
                                "<meta property=\"og:description\" content=\"Evening tours\">"
                                "<meta property=\"og:site_name\" content=\"Harbour Office\">"
                                "<meta property=\"og:image\" content=\"/preview.jpg\">"
                                "<link rel=\"icon\" href=\"/icon.png\"></head><body></body></html>";
        web.routes["/page"] = LocalWebServer::response(
            "200 OK", "Content-Type: text/html; charset=utf-8\r\nSet-Cookie: session=secret\r\n", page);
        web.routes["/preview.jpg"] =
            LocalWebServer::response("200 OK", "Content-Type: image/jpeg\r\n", StoreFixture::picture("JPG", 120, 60));
        web.routes["/icon.png"] =
            LocalWebServer::response("200 OK", "Content-Type: image/png\r\n", picture("PNG", 32, 32, Qt::darkCyan));
    }

    // The limits are set on an open store, so open() comes first, and they are in place before a
    // test adds its first link.
    ClipboardStore& openWithLimits(LinkPreviewFetcher::Limits limits = {})
    {
        open();
        ClipboardStoreTestAccess::setLinkFetchLimits(*store, limits);
        return *store;
    }

    // Looks at the front of the list on every call, so a wait condition sees the clip's current
    // details.
    const ClipItem& newest() const { return store->items().front(); }

    LocalWebServer web;
};

TEST_F(LinkPreviewTest, LinkClipGetsTitleDescriptionSiteAndBothPicturesAsPngFiles)
{
    openWithLimits();
    // The spaces and the line break around the address must not keep the clip from being treated
    // as a link.
    addText("  " + web.url("/page").toStdString() + "\n");
    const Uuid id = newest().id;
    // Only the title is waited for, although the picture names are checked straight after it, so
    // they must be in place by the time the title appears.
    ASSERT_TRUE(waitFor([&] { return newest().details().linkTitle.has_value(); }));
    const ClipDetails& details = newest().details();
    EXPECT_EQ(details.linkTitle, std::optional<std::string>("Harbour & Lights"));
    EXPECT_EQ(details.linkDescription, std::optional<std::string>("Evening tours"));
    EXPECT_EQ(details.linkSiteName, std::optional<std::string>("Harbour Office"));
    // One source is a JPEG and the other a PNG, but both must be saved as PNG under a fresh
    // upper-case UUID name.
    for (const auto& name : {details.linkImageFilename, details.linkIconFilename}) {
        ASSERT_TRUE(name);
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$")
                        .match(QString::fromStdString(std::string(*name)))
                        .hasMatch());
        QFile file(dataPath("images/" + QString::fromStdString(std::string(*name))));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith("\x89PNG"));
    }
    // No cookie goes out, although the page set one.
    for (const auto& request : web.requests)
        EXPECT_FALSE(request.toLower().contains("\r\ncookie:")) << request.toStdString();
    // The page itself is requested first, since the picture addresses are known only from its
    // content.
    EXPECT_TRUE(web.requests.front().contains("Accept: text/html"));

    restart();
    EXPECT_EQ(newest().id, id);
    EXPECT_EQ(newest().details().linkTitle, std::optional<std::string>("Harbour & Lights"));
    // Fetched once: a clip with a title is not fetched again.
    const auto before = web.requests.size();
    store->fetchLinkMetadataIfNeeded(id);
    QCoreApplication::processEvents();
    EXPECT_EQ(web.requests.size(), before);
}

TEST_F(LinkPreviewTest, NothingIsFetchedWhenOffSensitiveOrNotAWebAddress)
{
    linkPreviews = false;
    // The link is captured while previews are off. Turning them on afterwards leaves this clip
    // without a title, so only its sensitive mark can hold back the explicit fetch below.
    openWithLimits();
    addText(web.url("/page").toStdString());
    const Uuid off = newest().id;
    linkPreviews = true;
    addText("ftp://127.0.0.1/page");
    store->setSensitive(true, off);
    store->fetchLinkMetadataIfNeeded(off);
    store->fetchLinkMetadataIfNeeded(newest().id);
    // A request that should not happen gives no signal to wait for, so events run for 300
    // milliseconds to let a wrong one arrive.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(web.requests.empty());
    // Unmarking a sensitive link asks for its preview.
    store->setSensitive(false, off);
    // The link was captured before the ftp clip, so it is the one at the back.
    ASSERT_TRUE(waitFor([&] { return store->items().back().details().linkTitle.has_value(); }));
}

TEST_F(LinkPreviewTest, PagesThatFailOrAreRefusedStoreNothing)
{
    const QByteArray titled = "<title>Titled</title>";
    web.routes["/to-file"] = LocalWebServer::response("302 Found", "Location: file:///etc/passwd\r\n", "");
    web.routes["/to-ftp"] = LocalWebServer::response("301 Moved", "Location: ftp://127.0.0.1/x\r\n", "");
    // The body is 5,000,021 bytes and never declared complete, so a title at its very start must
    // still be discarded when the fetch is cut off.
    web.routes["/endless"] =
        LocalWebServer::response("200 OK", "Content-Type: text/html\r\n", titled + QByteArray(5'000'000, ' '), false);
    // The title markup is 21 bytes long, so the body comes to 4,000,001 bytes, one more than the
    // largest page that is read.
    web.routes["/too-long"] =
        LocalWebServer::response("200 OK", "Content-Type: text/html\r\n", titled + QByteArray(4'000'001 - 21, ' '));
    web.routes["/no-title"] = LocalWebServer::response("200 OK", "Content-Type: text/html\r\n", "<p>plain</p>");
    // The short timeout lets the stalled page fail after half a second.
    openWithLimits({.pageTimeoutMilliseconds = 500});
    for (const char* path : {"/to-file", "/to-ftp", "/endless", "/too-long", "/no-title", "/stalled"}) {
        addText(web.url(path).toStdString());
        const Uuid id = newest().id;
        // Settled when a second call starts a fetch again (the first one has left the in-flight set).
        const auto before = web.requests.size();
        // These pages name no pictures, so a fetch makes one request. The first brings the count
        // to before + 1, and calls made while it runs add nothing. A count of before + 2 therefore
        // means that the first fetch has ended and a second has begun.
        ASSERT_TRUE(waitFor([&] {
            store->fetchLinkMetadataIfNeeded(id);
            return web.requests.size() > before + 1;
        })) << path;
        EXPECT_FALSE(newest().details().linkTitle.has_value()) << path;
    }
}

TEST_F(LinkPreviewTest, ErrorPagesRedirectsAndTheExactCapAreRead)
{
    // The title of an error page counts like any other, so the status code alone does not reject a
    // page.
    web.routes["/missing"] =
        LocalWebServer::response("404 Not Found", "Content-Type: text/html\r\n", "<title>Page not found</title>");
    web.routes["/moved"] = LocalWebServer::response("302 Found", "Location: /page\r\n", "");
    const QByteArray head = "<title>Exact</title>";
    // The head is 20 bytes, so 3,999,980 spaces fill the page to exactly 4,000,000 bytes, which
    // must still be read.
    web.routes["/exact"] = LocalWebServer::response("200 OK", "Content-Type: text/html\r\n",
                                                    head + QByteArray(4'000'000 - head.size(), ' '));
    openWithLimits();
    struct Case {
        const char* path;
        const char* title;
    };
    for (const auto& c :
         std::vector<Case>{{"/missing", "Page not found"}, {"/moved", "Harbour & Lights"}, {"/exact", "Exact"}}) {
        addText(web.url(c.path).toStdString());
        ASSERT_TRUE(waitFor([&] { return newest().details().linkTitle.has_value(); })) << c.path;
        EXPECT_EQ(newest().details().linkTitle, std::optional<std::string>(c.title)) << c.path;
    }
}

TEST_F(LinkPreviewTest, PicturesThatCannotBeStoredLeaveTheirNameEmpty)
{
    // Both pictures fail while the page is good: one body is no image despite its content type,
    // the other is 9,000,000 bytes of filler. The title must be stored all the same.
    web.routes["/broken"] =
        LocalWebServer::response("200 OK", "Content-Type: text/html\r\n",
                                 "<title>Broken pictures</title><meta property=\"og:image\" content=\"/not-a-picture\">"
                                 "<link rel=\"icon\" href=\"/huge-icon\">");
    web.routes["/not-a-picture"] = LocalWebServer::response("200 OK", "Content-Type: image/png\r\n", "garbage");
    web.routes["/huge-icon"] =
        LocalWebServer::response("200 OK", "Content-Type: image/png\r\n", QByteArray(9'000'000, 'x'));
    openWithLimits();
    addText(web.url("/broken").toStdString());
    ASSERT_TRUE(waitFor([&] { return newest().details().linkTitle.has_value(); }));
    EXPECT_EQ(newest().details().linkImageFilename, std::nullopt);
    EXPECT_EQ(newest().details().linkIconFilename, std::nullopt);
}

// A charset the decoder knows is used, with or without quotes around its name. If it is unknown or
// absent, the bytes are read as UTF-8 when they are valid UTF-8, and as Latin-1 otherwise. A lone
// E9 byte at the end is not valid UTF-8, so it becomes "é", which the expected text holds as C3
// A9.
TEST(LinkPageDecodingTest, NamedCharsetThenUtf8ThenLatin1)
{
    struct Case {
        QByteArray body;
        QByteArray contentType;
        std::string text;
    };
    for (const auto& c : std::vector<Case>{
             {"caf\xc3\xa9", "text/html; charset=utf-8", "caf\xc3\xa9"},
             {"caf\xe9", "text/html; charset=\"windows-1252\"", "caf\xc3\xa9"},
             {"\x83\x65\x83\x58\x83\x67", "text/html; charset=Shift_JIS", "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88"},
             {"caf\xc3\xa9", "text/html; charset=x-no-such-set", "caf\xc3\xa9"},
             {"caf\xe9", "text/html; charset=x-no-such-set", "caf\xc3\xa9"},
             {"caf\xe9", "text/html", "caf\xc3\xa9"},
         })
        EXPECT_EQ(LinkPreviewFetcher::decodePage(c.body, c.contentType), c.text) << c.contentType.toStdString();
}

}
}
