/*
 * Downloads pages and pictures over HTTP and reports each outcome through a completion, with
 * nothing standing for failure. Both kinds of fetch go through get, which applies the redirect,
 * cookie and size rules and collects the body. A page is then decoded to text on the spot, while a
 * picture's bytes go to a single worker thread that re-encodes and saves them before the file name
 * is queued back to this object's thread. The network manager, made on first use, must be used on
 * that thread too.
 */
#include "app/store/enrichment/LinkPreviewFetcher.h"
#include "app/store/thumbnails/BoundedPicture.h"
#include "app/store/thumbnails/PngEncoding.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>
#include <memory>

namespace morvel {

LinkPreviewFetcher::LinkPreviewFetcher(Limits limits, QObject* parent) : QObject(parent), limits_(limits)
{
    pool_.setMaxThreadCount(1);
}

LinkPreviewFetcher::~LinkPreviewFetcher()
{
    // Aborting emits finished, so waiting completions are called with nothing while the members
    // they use still exist.
    if (manager_) {
        for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>())
            reply->abort();
    }
    // The worker's job uses this to queue its answer, so it must end before the object goes.
    pool_.waitForDone();
}

QNetworkAccessManager& LinkPreviewFetcher::manager()
{
    if (!manager_) {
        manager_ = new QNetworkAccessManager(this);
        manager_->setCookieJar(nullptr);
    }
    return *manager_;
}

bool LinkPreviewFetcher::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void LinkPreviewFetcher::get(QNetworkRequest request, qint64 cap, Received received)
{
    // With this policy each redirect waits for redirectAllowed, which lets the handler below judge
    // every hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits_.maxRedirects);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = manager().get(request);
    // The body and the refused flag are shared by the handlers of this one reply and live as long
    // as those do.
    auto body = std::make_shared<QByteArray>();
    auto refused = std::make_shared<bool>(false);
    // The flag is set before abort, because abort emits finished and that handler must already see
    // the refusal.
    const auto refuse = [reply, refused] {
        *refused = true;
        reply->abort();
    };
    // A redirect is followed only to another web address and never from https down to http.
    connect(reply, &QNetworkReply::redirected, reply, [reply, refuse](const QUrl& to) {
        const bool downgrade =
            reply->url().scheme().toLower() == QLatin1String("https") && to.scheme().toLower() == QLatin1String("http");
        if (isWebAddress(to) && !downgrade)
            emit reply->redirectAllowed();
        else
            refuse();
    });
    // Refuses an oversized body before it is downloaded, when the server announces its length.
    // Without that header the count in readyRead is what enforces the cap.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            refuse();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body, cap, refuse, refused] {
        if (*refused)
            return;
        body->append(reply->readAll());
        // A body of exactly cap bytes still passes.
        if (body->size() > cap)
            refuse();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, body, refused, cap, received = std::move(received)] {
        reply->deleteLater();
        if (!*refused)
            body->append(reply->readAll());
        // An HTTP error page is read like any other page; a failed transfer gives nothing.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const auto error = reply->error();
        // A 404 arrives as ContentNotFoundError with a status code, which is not below
        // ContentAccessDenied, so its body is kept. Connection and proxy errors lie below that
        // value and fail, as do aborts and time-outs, even if a status had already come.
        const bool failed =
            *refused || body->size() > cap || !isWebAddress(reply->url())
            || (error != QNetworkReply::NoError
                && (!answered || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError
                    || error < QNetworkReply::ContentAccessDenied));
        if (failed)
            received(*reply, std::nullopt);
        else
            received(*reply, *body);
    });
}

void LinkPreviewFetcher::fetchPage(const QUrl& url, std::function<void(std::optional<Page>)> completion)
{
    // Here the completion runs before fetchPage returns, so callers must cope with an immediate
    // answer.
    if (!isWebAddress(url)) {
        completion(std::nullopt);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(limits_.pageTimeoutMilliseconds);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(userAgent));
    request.setRawHeader("Accept", "text/html");
    get(request, limits_.maxPageBytes,
        [url, completion = std::move(completion)](QNetworkReply& reply, std::optional<QByteArray> body) {
            if (!body) {
                completion(std::nullopt);
                return;
            }
            auto text = decodePage(*body, reply.header(QNetworkRequest::ContentTypeHeader).toByteArray());
            if (!text) {
                completion(std::nullopt);
                return;
            }
            // Relative links in the page resolve against the address after redirects, not the one
            // asked for.
            const QUrl base = reply.url().isEmpty() ? url : reply.url();
            completion(Page{std::move(*text), base.toString(QUrl::FullyEncoded).toStdString()});
        });
}

void LinkPreviewFetcher::fetchPicture(const std::optional<std::string>& address, const QString& folder,
                                      std::function<void(std::optional<std::string>)> completion)
{
    // A missing address becomes an empty URL, which isWebAddress turns down just as it does other
    // schemes. Strict mode rejects a malformed address instead of repairing it.
    const QUrl url = address ? QUrl(QString::fromStdString(*address), QUrl::StrictMode) : QUrl();
    if (!isWebAddress(url)) {
        completion(std::nullopt);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(limits_.pictureTimeoutMilliseconds);
    get(request, limits_.maxPictureBytes,
        [this, folder, completion = std::move(completion)](QNetworkReply&, std::optional<QByteArray> body) {
            if (!body) {
                completion(std::nullopt);
                return;
            }
            // Decoding and PNG encoding are slow, so they leave the network thread; the single
            // worker stores pictures one after another.
            pool_.start([this, folder, completion, bytes = std::move(*body)] {
                auto name = storePicture(bytes, folder);
                // Queued to this object's thread; if the object is destroyed first, the call is
                // dropped.
                QMetaObject::invokeMethod(
                    this, [completion, name] { completion(name); }, Qt::QueuedConnection);
            });
        });
}

std::optional<std::string> LinkPreviewFetcher::decodePage(const QByteArray& body, const QByteArray& contentType)
{
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*[\"']?([^\"';\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    // From text/html; charset="ISO-8859-1" this captures ISO-8859-1, without the quotes.
    const auto match = charsetPattern.match(QString::fromLatin1(contentType));
    if (match.hasMatch()) {
        // Stateless decoding treats the body as complete, so a sequence cut off at its end counts
        // as an error and the next decoder is tried. An unknown character set name gives an
        // invalid decoder and also falls through.
        QStringDecoder decoder(match.captured(1).toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid()) {
            const QString text = decoder.decode(body);
            if (!decoder.hasError())
                return text.toStdString();
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text.toStdString();
    // Latin-1 maps every byte to a character, so this last step cannot fail.
    return QString::fromLatin1(body).toStdString();
}

std::optional<std::string> LinkPreviewFetcher::storePicture(const QByteArray& bytes, const QString& folder)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const auto image = readBoundedPicture(reader);
    if (!image)
        return std::nullopt;
    const auto png = morvelPNGData(*image);
    if (!png)
        return std::nullopt;
    // Only the UUID is upper-cased; the extension is added afterwards and stays lower case.
    const std::string name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".png";
    QFile file(folder + QLatin1Char('/') + QString::fromStdString(name));
    // The flush brings out write errors, such as a full disk, that buffering would hide until
    // close. On failure the partial file is removed, so a returned name refers to a fully written
    // picture.
    if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size() || !file.flush()) {
        file.close();
        file.remove();
        return std::nullopt;
    }
    return name;
}

}
