/*
 * Runs an HTTPS server on the loopback address that answers from a table of canned responses. The
 * constructor creates a throwaway CA and a server certificate with the openssl command, then
 * listens. Each accepted socket goes to serve(), which collects the request, counts its path and
 * replies once from routes_. All of this is driven by Qt events, so a test in the same thread has
 * to keep the event loop turning, which waitUntil() does.
 */
#include "tests/app/settings/LocalHttpsServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

namespace morvel::testing {
namespace {

// Blocks for up to 30 seconds. The exit status is checked as well because the exit code means
// nothing after a crash.
bool openssl(const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

}

// Each early return leaves ok_ unassigned and the server not listening; only the last line sets
// ok_.
LocalHttpsServer::LocalHttpsServer()
{
    const QString folder = dir_.path();
    QFile extensions(folder + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return;
    // Clients that connect to an IP literal match it against an IP entry in subjectAltName, so
    // this must agree with the host in url().
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    // Closing flushes the buffered text, which the openssl process reads from disk.
    extensions.close();
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The order matters: the CA comes first, then the server's key and request, then the CA signs
    // that request. The first failure skips the rest.
    if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                   QStringLiteral("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Morvel Test CA")},
                 folder)
        || !openssl(QStringList{QStringLiteral("req")} + ec
                        + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                      QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=127.0.0.1")},
                    folder)
        || !openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                     QStringLiteral("server.ext"), QStringLiteral("-out"), QStringLiteral("server.crt")},
                    folder))
        return;

    ca_ = QSslCertificate::fromPath(folder + QStringLiteral("/ca.crt"));
    const auto chain = QSslCertificate::fromPath(folder + QStringLiteral("/server.crt"));
    QFile keyFile(folder + QStringLiteral("/server.key"));
    if (ca_.isEmpty() || chain.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
        return;
    const QSslKey key(&keyFile, QSsl::Ec);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(chain.first());
    tls.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(tls);
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(static_cast<QSslSocket*>(socket));
    });
    // Port 0 lets the system pick a free port, which url() reads back from server_.
    ok_ = !key.isNull() && server_.listen(QHostAddress::LocalHost, 0);
}

LocalHttpsServer::~LocalHttpsServer() = default;

QUrl LocalHttpsServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

// The key is the request target exactly as sent, query string included. Unknown paths and hanging
// routes count too.
int LocalHttpsServer::requests(const QString& path) const
{
    const auto found = counts_.find(path);
    return found == counts_.end() ? 0 : found->second;
}

quint16 LocalHttpsServer::closedPort()
{
    // Binding to port 0 yields a port that was free; closing the probe releases it, so connections
    // there should be refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LocalHttpsServer::serve(QSslSocket* socket)
{
    socket->setParent(&server_);
    const auto answer = [this, socket] {
        // A request may arrive in several pieces, so the bytes so far are kept on the socket
        // between calls.
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        // Nothing is sent before the blank line that ends the headers. The flag keeps a later call
        // from answering twice.
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        // "GET /feed HTTP/1.1" splits into three parts, and the path is the second, "/feed".
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
        ++counts_[path];
        const auto found = routes_.find(path);
        const Response response = found == routes_.end() ? Response{404, "not here"} : found->second;
        // The request is already counted and the socket stays open, so the client waits without a
        // reply.
        if (response.hang)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "Connection: close\r\n";
        QByteArray body = response.body;
        if (response.chunked) {
            head += "Transfer-Encoding: chunked\r\n";
            QByteArray chunks;
            // Chunk sizes are in hex: a body of 70000 bytes becomes chunks of "10000" (65536) and
            // "1170" (4464). An empty body leaves just the closing zero chunk.
            for (qsizetype at = 0; at < body.size(); at += 65536) {
                const QByteArray piece = body.mid(at, 65536);
                chunks += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            body = chunks + "0\r\n\r\n";
        } else {
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        }
        socket->write(head + "\r\n" + body);
        // Qt closes the connection only after the pending bytes are written.
        socket->disconnectFromHost();
    };
    QObject::connect(socket, &QSslSocket::readyRead, socket, answer);
    // The request may have come with the handshake.
    QMetaObject::invokeMethod(socket, answer, Qt::QueuedConnection);
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
}

// Checks done() before the clock, so it is called at least once even when seconds is 0.
bool waitUntil(const std::function<bool()>& done, double seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

}
