/*
 * Takes requests through alternating steps on the main thread and the workers: text is stored and
 * answered at once, while pictures are prepared on a worker and return through the hub to be
 * saved. Jobs for recognition or background removal first wait in heavyWork_, and each path of
 * such a job calls its `done` so that the queue can go on. Closures carry the hub and a copy of
 * the request, not `this`; the later steps reach this object through the server that the hub hands
 * them.
 */
#include "app/bridge/BridgeRequests.h"

#include "app/bridge/BridgeHub.h"
#include "app/bridge/BridgeServer.h"
#include "app/store/ClipboardStore.h"
#include "app/store/PreparedPicture.h"
#include "app/store/thumbnails/PngEncoding.h"

namespace morvel {

namespace {

nlohmann::json failed() { return {{"error", std::string(toString(BridgeErrorCode::failed))}}; }

QString browserName(const std::optional<std::string>& browser)
{
    return browser ? QString::fromStdString(*browser) : QStringLiteral("a browser");
}

}

BridgeRequests::BridgeRequests(BridgeServices& services, std::shared_ptr<BridgeHub> hub)
    : services_(services)
    , hub_(std::move(hub))
{
}

void BridgeRequests::noteSeen(const std::optional<std::string>& browser)
{
    // The service may be unset, and calling an empty std::function throws.
    if (services_.noteSeen)
        services_.noteSeen(browser);
}

void BridgeRequests::refusedReusedId()
{
    // The message is passed as a function, so its text is not built when there is no log.
    log([] { return QStringLiteral("bridge: a request used an id used before on its connection — refused"); });
}

void BridgeRequests::ingestText(const BridgeReply& reply, BridgeIngestKind kind, const std::string& data,
                                const BridgePage& page)
{
    // False means the request was given up. Once this is true, no deadline answers for it any
    // more, so each path below has to finish the reply.
    if (!reply.begin())
        return;
    const Pending pending{reply, page};
    noteSeen(page.browser);
    const bool text = kind == BridgeIngestKind::text;
    // The data goes in as the first argument for text and as the second for any other kind; the
    // third stays empty.
    const auto clip = services_.store.ingestFromBrowser(text ? std::optional(data) : std::nullopt,
                                                        text ? std::nullopt : std::optional(data), std::nullopt,
                                                        page.pageURL, page.pageTitle, page.browser, page.browserAppID);
    const QString kindName = QString::fromUtf8(toString(kind));
    log([kindName, browser = page.browser, kept = clip.has_value()] {
        return QStringLiteral("bridge: %1 from %2 — %3")
            .arg(kindName, browserName(browser), kept ? QStringLiteral("saved") : QStringLiteral("not kept"));
    });
    // Text the store did not keep (a blocked secret, a deleted text) is still taken.
    nlohmann::json answer = {{"ok", true}};
    if (clip)
        answer["clipId"] = clip->toString();
    pending.reply.finish(std::move(answer));
}

void BridgeRequests::ingestImage(const BridgeReply& reply, const QByteArray& data, const BridgePage& page,
                                 BridgeShare share)
{
    if (!reply.begin())
        return;
    const Pending pending{reply, page};
    // The picture context is read here, on the main thread, as the closure is made. The closures
    // also hold `share`, so the picture's bytes stay counted until it has been saved.
    hub_->toWorkers([hub = hub_, pending, data, share, context = services_.store.pictureContext()] {
        // Shared, so the next closure carries a pointer and not the picture, and can still pass it
        // on as a non-const reference.
        auto image = std::make_shared<PreparedPicture>(PreparedPicture::prepare(data, context));
        hub->toMain(
            [pending, image, share](BridgeServer& server) { server.requests().finishImageIngest(pending, *image); });
    });
}

void BridgeRequests::finishImageIngest(const Pending& pending, PreparedPicture& image)
{
    noteSeen(pending.page.browser);
    const auto clip = ingestPicture(pending.page, image);
    log([browser = pending.page.browser, kept = clip.has_value()] {
        return QStringLiteral("bridge: image from %1 — %2")
            .arg(browserName(browser), kept ? QStringLiteral("saved") : QStringLiteral("not kept"));
    });
    // Unlike text, an image the store did not keep is answered as failed.
    if (!clip) {
        pending.reply.finish(failed());
        return;
    }
    pending.reply.finish({{"ok", true}, {"clipId", clip->toString()}});
}

std::optional<Uuid> BridgeRequests::ingestPicture(const BridgePage& page, PreparedPicture& image)
{
    return services_.store.ingestFromBrowser(image, page.pageURL, page.pageTitle, page.browser, page.browserAppID);
}

void BridgeRequests::picture(const BridgeReply& reply, BridgeOp op, std::int64_t peer, const QByteArray& data,
                             const BridgePage& page, BridgeShare share)
{
    const Pending pending{reply, page};
    // begin() is left to pictureJob(), so a request can still be given up while its job waits
    // here; wanted() lets the queue drop it then.
    heavyWork_.enqueue(
        peer, [reply] { return reply.wanted(); },
        [hub = hub_, pending, op, data, share](std::function<void()> done) {
            hub->toMain([pending, op, data, share, done](BridgeServer& server) {
                server.requests().pictureJob(pending, op, data, share, done);
            });
        });
}

void BridgeRequests::pictureJob(const Pending& pending, BridgeOp op, const QByteArray& data, BridgeShare share,
                                std::function<void()> done)
{
    if (!pending.reply.begin()) {
        // The request was given up after its job left the queue; the job must still end, or the
        // ones behind it would wait forever.
        done();
        return;
    }
    // The picture itself is saved first, whatever happens to the request.
    hub_->toWorkers([hub = hub_, pending, op, data, share, done, context = services_.store.pictureContext()] {
        // The decoded pixels are added to the share below, on top of what it already counts: 4000
        // by 3000 at 4 bytes a pixel adds 48,000,000 bytes.
        QImage image = decodePicture(data);
        if (image.isNull()) {
            // Data that does not decode is neither saved nor passed on. The job ends and the
            // request is answered as a bad one.
            hub->toMain([pending, done](BridgeServer&) {
                done();
                pending.reply.finish({{"error", std::string(toString(BridgeErrorCode::badRequest))}});
            });
            return;
        }
        // The job's picture is held while it runs.
        share->resize(share->bytes() + std::size_t(image.sizeInBytes()));
        // Prepared from the received bytes, while the decoded image goes on to the recognition or
        // removal.
        auto source = std::make_shared<PreparedPicture>(PreparedPicture::prepare(data, context));
        hub->toMain([pending, op, source, image, share, done](BridgeServer& server) {
            server.requests().pictureSaved(pending, op, *source, image, share, done);
        });
    });
}

void BridgeRequests::pictureSaved(const Pending& pending, BridgeOp op, PreparedPicture& source, const QImage& image,
                                  BridgeShare share, std::function<void()> done)
{
    noteSeen(pending.page.browser);
    // The result is not looked at: the job goes on even when the store keeps nothing.
    ingestPicture(pending.page, source);
    const auto hub = hub_;
    // Any operation other than ocr is handled as background removal.
    if (op == BridgeOp::ocr) {
        // Gives back the budget and frees the queue before answering, and answers on the main
        // thread whichever thread it is called on. No result becomes an empty text, not an error.
        auto completion = [hub, pending, done, share](std::optional<std::string> text) {
            share->resize(0);  // whoever still holds the completion
            done();
            hub->toMain([pending, text = std::move(text)](BridgeServer&) {
                pending.reply.finish({{"text", text.value_or(std::string())}});
            });
        };
        // Without the service the same completion still runs, with no result, so that the job ends
        // and the request is answered.
        if (services_.recognizeText)
            services_.recognizeText(image, std::move(completion));
        else
            hub->toMain([completion](BridgeServer&) { completion(std::nullopt); });
        return;
    }
    // The queue is freed here, before cutOut() encodes the result, so the next picture job need
    // not wait for that.
    auto completion = [hub, pending, done, share](std::optional<QImage> cutout) {
        share->resize(0);
        done();
        hub->toMain(
            [pending, cutout = std::move(cutout)](BridgeServer& server) { server.requests().cutOut(pending, cutout); });
    };
    if (services_.removeBackground)
        services_.removeBackground(image, std::move(completion));
    else
        hub->toMain([completion](BridgeServer&) { completion(std::nullopt); });
}

void BridgeRequests::cutOut(const Pending& pending, const std::optional<QImage>& cutout)
{
    // Reached both when the removal gave nothing and when there is no service for it.
    if (!cutout) {
        pending.reply.finish(failed());
        return;
    }
    // Encoded, saved and written as base64 on a worker: a cut-out can be as large as the picture.
    hub_->toWorkers([hub = hub_, pending, cutout = *cutout, context = services_.store.pictureContext()] {
        const auto png = morvelPNGData(cutout);
        if (!png) {
            hub->toMain([pending](BridgeServer&) { pending.reply.finish(failed()); });
            return;
        }
        // The cut-out is saved as a picture of its own, beside the source saved earlier.
        auto saved = std::make_shared<PreparedPicture>(PreparedPicture::prepare(*png, context));
        auto base64 = std::make_shared<std::string>(png->toBase64().toStdString());
        // The text is moved out through the pointer, which works from a const closure and spares a
        // copy, but leaves it empty: the task can run only once.
        hub->toMain([pending, saved, base64](BridgeServer& server) {
            server.requests().ingestPicture(pending.page, *saved);
            pending.reply.finish({{"image", std::move(*base64)}});
        });
    });
}

void BridgeRequests::log(const std::function<QString()>& message) const
{
    if (services_.captureLog)
        services_.captureLog(message);
}

}
