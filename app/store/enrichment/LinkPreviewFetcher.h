#pragma once
#include "app/store/enrichment/LinkFetchLimits.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace morvel {

// Fetches a link's page and its preview pictures for the store. Only http and https, also after
// redirects (https never goes down to http); no cookies are sent or kept; each body is cut off
// (and the fetch fails) once it passes its cap; a transfer that stalls longer than its time-out
// fails. Pictures are decoded and stored as PNG payload files off the main thread. Answers come
// on the main thread; destroying the fetcher aborts what runs.
class LinkPreviewFetcher final : public QObject {
    Q_OBJECT
public:
    using Limits = LinkFetchLimits;
    struct Page {
        std::string text;
        std::string baseURL;  // where the page came from after redirects
    };
    static constexpr const char* userAgent = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 "
                                             "(KHTML, like Gecko) Version/17.0 Safari/605.1.15";

    explicit LinkPreviewFetcher(Limits limits = {}, QObject* parent = nullptr);
    ~LinkPreviewFetcher() override;

    void fetchPage(const QUrl& url, std::function<void(std::optional<Page>)> completion);
    // Downloads a picture and writes it as "<UUID>.png" into the folder; gives the file name.
    void fetchPicture(const std::optional<std::string>& address, const QString& folder,
                      std::function<void(std::optional<std::string>)> completion);

    static bool isWebAddress(const QUrl& url);
    // The page's text: in the character set the response names when that decodes it, else UTF-8,
    // else Latin-1.
    static std::optional<std::string> decodePage(const QByteArray& body, const QByteArray& contentType);
    // The picture re-encoded as PNG in the folder under a fresh name, or nothing.
    static std::optional<std::string> storePicture(const QByteArray& bytes, const QString& folder);

private:
    using Received = std::function<void(QNetworkReply& reply, std::optional<QByteArray> body)>;
    void get(QNetworkRequest request, qint64 cap, Received received);
    QNetworkAccessManager& manager();

    Limits limits_;
    QNetworkAccessManager* manager_ = nullptr;  // made on first use
    QThreadPool pool_;
};

}
