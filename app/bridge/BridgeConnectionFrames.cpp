// Handling one frame of a connection, on a frame worker.
#include "app/bridge/BridgeConnection.h"

#include "app/bridge/BridgeHub.h"
#include "app/bridge/BridgeRequests.h"
#include "app/bridge/BridgeServer.h"
#include "app/store/thumbnails/PngEncoding.h"

#include <new>

namespace morvel {

void BridgeConnection::handle(std::string frame)
{
    try {
        auto parsed = BridgeProtocol::parse(frame);
        // A picture's frame is large; the parsed request holds its own copy.
        std::string().swap(frame);
        if (const auto* refusal = std::get_if<BridgeRefusal>(&parsed)) {
            fail(refusal->id, refusal->code);
            return;
        }
        const auto& request = std::get<BridgeRequest>(parsed);
        BridgePage page{request.string("browser"), request.string("browserBundleID"), request.string("pageUrl"),
                        request.string("pageTitle")};
        switch (request.op) {
        case BridgeOp::hello:
            hub_->toMain([browser = page.browser](BridgeServer& server) { server.requests().noteSeen(browser); });
            answer(request.id,
                   {{"app", "Morvel"}, {"features", BridgeProtocol::features()}, {"version", hub_->version}});
            break;
        case BridgeOp::ingest:
            ingest(request, std::move(page));
            break;
        case BridgeOp::ocr:
        case BridgeOp::removeBackground:
            picture(request, std::move(page));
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

void BridgeConnection::ingest(const BridgeRequest& request, BridgePage page)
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
        hub_->toMain([reply = expectAnswer(request.id), kind = *kind, data = std::move(*data),
                      page](BridgeServer& server) { server.requests().ingestText(reply, kind, data, page); });
        return;
    }
    auto bytes = BridgeProtocol::decodePayload(request.string("data"));
    if (const auto* code = std::get_if<BridgeErrorCode>(&bytes)) {
        fail(request.id, *code);
        return;
    }
    const auto& decoded = std::get<std::string>(bytes);
    hub_->toMain([reply = expectAnswer(request.id), data = QByteArray(decoded.data(), qsizetype(decoded.size())),
                  page](BridgeServer& server) { server.requests().ingestImage(reply, data, page); });
}

void BridgeConnection::picture(const BridgeRequest& request, BridgePage page)
{
    auto bytes = BridgeProtocol::decodePayload(request.string("image"));
    if (const auto* code = std::get_if<BridgeErrorCode>(&bytes)) {
        fail(request.id, *code);
        return;
    }
    const auto& decoded = std::get<std::string>(bytes);
    QByteArray data(decoded.data(), qsizetype(decoded.size()));
    std::string().swap(std::get<std::string>(bytes));
    QImage image = decodePicture(data);
    if (image.isNull()) {
        fail(request.id, BridgeErrorCode::badRequest);
        return;
    }
    hub_->toMain([reply = expectAnswer(request.id), op = request.op, data, image, page](BridgeServer& server) {
        server.requests().picture(reply, op, data, image, page);
    });
}

}
