#pragma once
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <map>

namespace morvel::testing {

// An HTTPS server on 127.0.0.1 for the update tests, with a certificate from a throwaway
// authority made for each server (`ca()` is what the client must trust). Serves fixed answers
// per path on the test's own event loop.
class LocalHttpsServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers = {};
        bool chunked = false;  // no length announced: the body comes in chunks
        bool hang = false;     // accept the request and never answer
    };

    LocalHttpsServer();
    ~LocalHttpsServer();

    bool ok() const { return ok_; }
    QUrl url(const QString& path) const;
    void route(const QString& path, Response response) { routes_[path] = std::move(response); }
    int requests(const QString& path) const;
    QList<QSslCertificate> ca() const { return ca_; }

    // A port on which nothing listens.
    static quint16 closedPort();

private:
    void serve(QSslSocket* socket);

    QTemporaryDir dir_;
    QSslServer server_;
    QList<QSslCertificate> ca_;
    std::map<QString, Response> routes_;
    std::map<QString, int> counts_;
    bool ok_ = false;
};

// Processes events until `done` holds, for at most `seconds` of real time.
bool waitUntil(const std::function<bool()>& done, double seconds = 10);

}
