// A request payload as the browser extension sends it: parsed, its data decoded, annotated with
// the browser by the host, and answered.
#include "bridge/host/RequestAnnotation.h"
#include "core/bridge/BridgeProtocol.h"
#include "fuzz/FuzzInput.h"

#include <variant>

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view payload(reinterpret_cast<const char*>(data), size);

    const auto parsed = BridgeProtocol::parse(payload);
    if (const auto* request = std::get_if<BridgeProtocol::Request>(&parsed)) {
        fuzzCheck(!request->id.empty(), "a request without an id");
        if (const auto text = request->string("data"))
            BridgeProtocol::decodePayload(*text);
        // The request itself stands in for a long answer: its chunks must put it back together.
        // Messages keep to the limit when the id leaves room for a character (an id of 31 bytes
        // takes at most 188 escaped).
        constexpr std::size_t limit = 300;
        const auto messages = BridgeProtocol::messages(payload, request->id, limit);
        if (messages.size() > 1) {
            std::string joined;
            for (const auto& message : messages) {
                fuzzCheck(request->id.size() >= 32 || message.size() <= limit, "a chunk is longer than the limit");
                joined += nlohmann::json::parse(message).at("chunk").get<std::string>();
            }
            fuzzCheck(joined == payload, "the chunks do not give the answer back");
        }
    }
    BridgeProtocol::decodePayload(payload);

    const BridgeProtocol::BrowserIdentity browser{"Chromium", "chromium"};
    const std::string annotated = RequestAnnotation::annotated(std::string(payload), browser);
    if (annotated != payload) {
        // Spliced, not rewritten: what the application's parser makes of it changes by the browser only.
        const auto before = nlohmann::json::parse(payload, nullptr, false);
        const auto after = nlohmann::json::parse(annotated, nullptr, false);
        fuzzCheck(before.is_discarded() == after.is_discarded(), "annotation changes whether a request parses");
        if (!before.is_discarded()) {
            auto expected = before;
            expected.erase("browserBundleID");
            if (!expected.contains("browser"))
                expected["browser"] = browser.name;
            expected["browserBundleID"] = browser.appID;
            fuzzCheck(after == expected, "annotation changes a request's members");
        }
    }
    return 0;
}
