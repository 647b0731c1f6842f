/*
 * Frames, reads and answers bridge messages. A request goes through `parse`, which yields either a
 * request owning its whole JSON object or a refusal; its payload text then goes through
 * `decodePayload`. Answers are built by `reply`, which `error` also uses, and `frame` adds the
 * length prefix.
 */
#include "core/bridge/BridgeProtocol.h"

#include "core/base/Base64.h"
#include "core/base/Json.h"
#include "core/base/JsonWriter.h"

namespace morvel {

std::string BridgeProtocol::frame(std::string_view payload)
{
    // The prefix has 32 bits, so a payload must stay below 4 GiB.
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string bytes;
    bytes.reserve(4 + payload.size());
    // Lowest byte first: a length of 300 is written as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((length >> shift) & 0xFF));
    bytes.append(payload);
    return bytes;
}

const std::vector<std::string>& BridgeProtocol::features()
{
    static const std::vector<std::string> names = {"ingest", "ocr", "removeBackground"};
    return names;
}

std::variant<BridgeRequest, BridgeRefusal> BridgeProtocol::parse(std::string_view payload)
{
    // Measured on the raw text, before the parser can build a deeply nested tree.
    if (Json::nestingDepth(payload) > maxNestingDepth)
        return Refusal{};
    auto object = Json::parse(payload);
    if (!object || !object->is_object())
        return Refusal{};
    // Without a usable id the refusal carries none, as there is nothing to echo.
    const auto id = object->find("id");
    if (id == object->end() || !id->is_string() || id->get_ref<const std::string&>().empty()
        || id->get_ref<const std::string&>().size() > maxIdBytes)
        return Refusal{};
    std::string idText = id->get<std::string>();
    const auto op = object->find("op");
    const auto known =
        op != object->end() && op->is_string() ? bridgeOpFromString(op->get_ref<const std::string&>()) : std::nullopt;
    // From here the id is known, so the refusal names the request it answers.
    if (!known)
        return Refusal{std::move(idText), ErrorCode::badRequest};
    return Request{std::move(idText), *known, std::move(*object)};
}

std::variant<std::string, BridgeErrorCode> BridgeProtocol::decodePayload(std::optional<std::string_view> text)
{
    if (!text || text->empty())
        return ErrorCode::badRequest;
    std::string_view rest = *text;
    // "data:image/png;base64,AAAA" leaves "AAAA"; with no comma the text is decoded whole.
    if (rest.starts_with("data:")) {
        const auto comma = rest.find(',');
        if (comma != std::string_view::npos)
            rest.remove_prefix(comma + 1);
    }
    // Checked before decoding, so an oversized picture costs nothing.
    if (std::int64_t(rest.size()) > maxPayloadTextBytes)
        return ErrorCode::tooLarge;
    auto bytes = Base64::decodeLenient(rest);
    if (!bytes || bytes->empty())
        return ErrorCode::badRequest;
    // Still needed after the text check: 34952536 characters pass it, yet can decode to 26214402
    // bytes, two over the limit.
    if (std::int64_t(bytes->size()) > maxPayloadBytes)
        return ErrorCode::tooLarge;
    return std::move(*bytes);
}

std::string BridgeProtocol::reply(std::string_view id, nlohmann::json members)
{
    if (!members.is_object())
        return {};
    // Set last, so it replaces any "id" already in `members`.
    members["id"] = std::string(id);
    return JsonWriter::write(members).value_or(std::string());
}

std::string BridgeProtocol::error(const std::optional<std::string>& id, BridgeErrorCode code)
{
    return reply(id.value_or(std::string()), {{"error", std::string(toString(code))}});
}

}
