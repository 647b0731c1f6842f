// Handling one frame of a connection, on a frame worker.
#include "app/bridge/BridgeConnection.h"

#include "app/bridge/BridgeHub.h"
#include "app/bridge/BridgeRequests.h"
#include "app/bridge/BridgeServer.h"
#include "app/store/thumbnails/PngEncoding.h"
#include "core/base/UnicodeText.h"

#include <new>

namespace morvel {

void BridgeConnection::handle(Frame frame)
{
    try {
        auto parsed = BridgeProtocol::parse(frame.payload);
        // A picture's frame is large; the parsed request holds its own copy.
        std::string().swap(frame.payload);
        // Each id serves one request of the connection: one used before gets no work and no answer
        // under it, only a refusal that names no request.
        const auto* refusal = std::get_if<BridgeRefusal>(&parsed);
        const std::optional<std::string> id = refusal ? refusal->id : std::get<BridgeRequest>(parsed).id;
        if (id && !replies_.claim(*id)) {
            fail(std::nullopt, BridgeErrorCode::badRequest);
            hub_->toMain([](BridgeServer& server) { server.requests().refusedReusedId(); });
            return;
        }
        if (refusal) {
            fail(refusal->id, refusal->code);
            return;
        }
        const auto& request = std::get<BridgeRequest>(parsed);
        BridgePage page{request.string("browser"), request.string("browserBundleID"), request.string("pageUrl"),
                        request.string("pageTitle")};
        if (page.pageTitle && page.pageTitle->size() > maxPageTitle)
            page.pageTitle = UnicodeText::truncated(*page.pageTitle, maxPageTitle);
        switch (request.op) {
        case BridgeOp::hello:
            hub_->toMain([browser = page.browser](BridgeServer& server) { server.requests().noteSeen(browser); });
            answer(request.id,
                   {{"app", "Morvel"}, {"features", BridgeProtocol::features()}, {"version", hub_->version}});
            break;
        case BridgeOp::ingest:
            ingest(request, std::move(page), std::move(frame.share));
            break;
        case BridgeOp::ocr:
        case BridgeOp::removeBackground:
            picture(request, std::move(page), std::move(frame.share));
            break;
        case BridgeOp::share:
            answer(request.id, {{"error", std::string(toString(BridgeErrorCode::unsupported))}});
            break;
        }
    } catch (const std::bad_alloc&) {
        // A request too large for the memory left is not served; nothing else is lost.
        fail(std::nullopt, BridgeErrorCode::failed);
    }
}

BridgeReply BridgeConnection::expectAnswer(const std::string& id)
{
    // The watchdog runs from now, when the request has been parsed.
    const auto ticket = replies_.expect(id, hub_->clock.now() + BridgeProtocol::requestTimeout);
    return {shared_from_this(), id, ticket};
}

void BridgeConnection::fail(const std::optional<std::string>& id, BridgeErrorCode code)
{
    if (id)
        answer(*id, {{"error", std::string(toString(code))}});
    else
        replies_.answerUnnamed(BridgeProtocol::error(std::nullopt, code));
}

void BridgeConnection::ingest(const BridgeRequest& request, BridgePage page, BridgeShare share)
{
    const auto kindName = request.string("kind");
    const auto kind = kindName ? bridgeIngestKindFromString(*kindName) : std::nullopt;
    if (!kind) {
        fail(request.id, BridgeErrorCode::badRequest);
        return;
    }
    if (*kind != BridgeIngestKind::image) {
        auto data = request.string("data");
        if (!data || data->empty()) {
            fail(request.id, BridgeErrorCode::badRequest);
            return;
        }
        // What waits for the main thread holds its share.
        if (share)
            share->resize(data->size());
        hub_->toMain([reply = expectAnswer(request.id), kind = *kind, data = std::move(*data), page,
                      share](BridgeServer& server) { server.requests().ingestText(reply, kind, data, page); });
        return;
    }
    auto bytes = BridgeProtocol::decodePayload(request.string("data"));
    if (const auto* code = std::get_if<BridgeErrorCode>(&bytes)) {
        fail(request.id, *code);
        return;
    }
    const auto& decoded = std::get<std::string>(bytes);
    if (share)
        share->resize(decoded.size());
    hub_->toMain([reply = expectAnswer(request.id), data = QByteArray(decoded.data(), qsizetype(decoded.size())), page,
                  share](BridgeServer& server) { server.requests().ingestImage(reply, data, page, share); });
}

void BridgeConnection::picture(const BridgeRequest& request, BridgePage page, BridgeShare share)
{
    auto bytes = BridgeProtocol::decodePayload(request.string("image"));
    if (const auto* code = std::get_if<BridgeErrorCode>(&bytes)) {
        fail(request.id, *code);
        return;
    }
    const auto& decoded = std::get<std::string>(bytes);
    QByteArray data(decoded.data(), qsizetype(decoded.size()));
    std::string().swap(std::get<std::string>(bytes));
    // Only its header is read here: the picture is decoded when its job begins, so a queue of
    // jobs holds compressed bytes.
    if (!pictureSize(data).isValid()) {
        fail(request.id, BridgeErrorCode::badRequest);
        return;
    }
    if (share)
        share->resize(std::size_t(data.size()));
    else
        share = std::make_shared<BridgeBudget::Hold>(hub_->budget.take(peer_, std::size_t(data.size())));
    hub_->toMain([reply = expectAnswer(request.id), op = request.op, peer = peer_, data, page,
                  share](BridgeServer& server) { server.requests().picture(reply, op, peer, data, page, share); });
}

}
