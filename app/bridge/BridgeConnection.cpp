#include "app/bridge/BridgeConnection.h"

#include "app/bridge/BridgeHub.h"
#include "app/bridge/BridgeRequests.h"
#include "app/bridge/BridgeServer.h"
#include "app/store/thumbnails/PngEncoding.h"

#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace morvel {

namespace {

constexpr std::size_t readSize = 65536;

std::array<unsigned char, 16> digest(const std::string& id)
{
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(id.data(), qsizetype(id.size())), QCryptographicHash::Sha256);
    std::array<unsigned char, 16> key{};
    std::memcpy(key.data(), hash.constData(), key.size());
    return key;
}

}

void BridgeConnection::start(int fd, const std::shared_ptr<BridgeHub>& hub)
{
    const auto connection = std::make_shared<BridgeConnection>(fd, hub);
    hub->add(connection);
    // The writing thread owns the descriptor from here on: it closes it after the last reply.
    hub->threadStarted();
    try {
        std::thread([connection, hub] {
            connection->replies_.run();
            hub->threadEnded();
        }).detach();
    } catch (const std::system_error&) {
        hub->threadEnded();
        ::close(fd);
        return;
    }
    hub->threadStarted();
    try {
        std::thread([connection, hub] {
            connection->read();
            hub->threadEnded();
        }).detach();
    } catch (const std::system_error&) {
        hub->threadEnded();
        connection->replies_.close();
    }
}

BridgeConnection::BridgeConnection(int fd, std::shared_ptr<BridgeHub> hub) : fd_(fd), hub_(std::move(hub)), replies_(fd)
{
}

void BridgeConnection::read()
{
    try {
        BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
        const auto buffer = std::make_unique<char[]>(readSize);
        for (bool reading = true; reading;) {
            const ssize_t n = ::read(fd_, buffer.get(), readSize);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            auto result = reader.append(std::string_view(buffer.get(), std::size_t(n)));
            if (result.failure) {
                fail(std::nullopt, BridgeErrorCode::tooLarge);
                break;
            }
            for (auto& frame : result.payloads) {
                // A peer that floods waits here, on its own connection.
                if (!replies_.waitForRoom() || ++requests_ > maxRequests) {
                    reading = false;
                    break;
                }
                handle(std::move(frame));
            }
        }
    } catch (const std::bad_alloc&) {
        // A frame too large for the memory left ends its own connection, nothing else.
    }
    replies_.close();
}

void BridgeConnection::handle(std::string frame)
{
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
        answer(request.id, {{"app", "Morvel"}, {"features", BridgeProtocol::features()}, {"version", hub_->version}});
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
}

void BridgeConnection::ingest(const BridgeRequest& request, BridgePage page)
{
    const auto kindName = request.string("kind");
    const auto kind = kindName ? bridgeIngestKindFromString(*kindName) : std::nullopt;
    if (!kind) {
        fail(request.id, BridgeErrorCode::badRequest);
        return;
    }
    auto self = shared_from_this();
    if (*kind != BridgeIngestKind::image) {
        auto data = request.string("data");
        if (!data || data->empty()) {
            fail(request.id, BridgeErrorCode::badRequest);
            return;
        }
        expectAnswer();
        hub_->toMain([self, id = request.id, kind = *kind, data = std::move(*data), page](BridgeServer& server) {
            server.requests().ingestText(self, id, kind, data, page);
        });
        return;
    }
    auto bytes = BridgeProtocol::decodePayload(request.string("data"));
    if (const auto* code = std::get_if<BridgeErrorCode>(&bytes)) {
        fail(request.id, *code);
        return;
    }
    expectAnswer();
    const auto& decoded = std::get<std::string>(bytes);
    hub_->toMain([self, id = request.id, data = QByteArray(decoded.data(), qsizetype(decoded.size())),
                  page](BridgeServer& server) { server.requests().ingestImage(self, id, data, page); });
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
    expectAnswer();
    hub_->toMain([self = shared_from_this(), id = request.id, op = request.op, data, image,
                  page](BridgeServer& server) { server.requests().picture(self, id, op, data, image, page); });
}

void BridgeConnection::answer(const std::string& id, nlohmann::json fields)
{
    {
        std::lock_guard lock(answeredLock_);
        if (!answered_.insert(digest(id)).second)
            return;
    }
    replies_.reply(id, std::move(fields));
}

void BridgeConnection::fail(const std::optional<std::string>& id, BridgeErrorCode code)
{
    if (id)
        answer(*id, {{"error", std::string(toString(code))}});
    else
        replies_.replyPayload(BridgeProtocol::error(std::nullopt, code));
}

}
