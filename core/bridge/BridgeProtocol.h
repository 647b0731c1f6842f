#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bridge/BridgeErrorCode.h"
#include "core/bridge/BridgeFrameReader.h"
#include "core/bridge/BridgeIngestKind.h"
#include "core/bridge/BridgeOp.h"
#include "core/bridge/BridgeRequest.h"

namespace morvel {

// The browser bridge's wire format, shared by the application's server and the host program:
// frames, requests, replies, chunked replies and the native-messaging host manifest.
// Needs nothing but core/base and nlohmann (the host program has no Qt).
struct BridgeProtocol {
    using FrameReader = BridgeFrameReader;
    using ErrorCode = BridgeErrorCode;
    using Op = BridgeOp;
    using IngestKind = BridgeIngestKind;
    using Request = BridgeRequest;
    using Refusal = BridgeRefusal;

    // Framing.
    static constexpr std::string_view socketName = "bridge.sock";
    static constexpr std::int64_t maxFrameBytes = 67108864;

    // The 4-byte little-endian length, then the payload.
    static std::string frame(std::string_view payload);

    // Messages.
    static constexpr std::int64_t maxPayloadBytes = 26214400;
    // Longest payload text decodePayload looks at (after a data-URL prefix is cut).
    static constexpr std::int64_t maxPayloadTextBytes = 34952539;
    // No message to the browser is longer: a Chromium-family browser drops a host that sends more.
    static constexpr std::int64_t maxReplyBytes = 1048576;
    static constexpr double requestTimeout = 30.0;
    // Longest request id, in UTF-8 bytes: every chunk message of a reply carries the id, so it has
    // to stay small beside a message. A longer id is no id.
    static constexpr std::size_t maxIdBytes = 256;
    // Deepest nesting of arrays and objects a request may have; a deeper one is not parsed, so no
    // reader builds or walks it.
    static constexpr int maxNestingDepth = 512;
    static const std::vector<std::string>& features();

    static std::variant<Request, Refusal> parse(std::string_view payload);
    // Base64 or a base64 data URL, characters outside the alphabet skipped.
    static std::variant<std::string, ErrorCode> decodePayload(std::optional<std::string_view> text);
    // One compact JSON line with sorted keys and "/" escaped; empty when `members` is not an
    // object or holds a value JSON cannot (a non-finite number).
    static std::string reply(std::string_view id, nlohmann::json members);
    static std::string error(const std::optional<std::string>& id, ErrorCode code);
    // The payloads that carry one answer: the reply itself when it fits `limit`, else chunk
    // messages {"chunk","id","index","total"} of at most `limit` bytes each, cut between
    // characters. An answer that cannot go out (empty, or too long and not UTF-8) becomes the
    // "failed" error for the id.
    static std::vector<std::string> messages(std::string_view forReply, std::string_view id, std::int64_t limit);

    // Native-messaging host manifest.
    static constexpr std::string_view hostName = "com.velquor.morvel";
    static constexpr std::string_view helperName = "morvel-bridge";
    static constexpr std::string_view extensionName = "Morvel Web Clipper";

    // A browser that gets a manifest; folders relative to $XDG_CONFIG_HOME.
    struct BrowserHostFolder {
        std::string browser;
        std::string supportFolder;
        std::string hostsFolder;
        bool operator==(const BrowserHostFolder&) const = default;
    };

    // The browser that started the host, as the application is told: its display name and its
    // desktop-file id (without ".desktop").
    struct BrowserIdentity {
        std::string name;
        std::string appID;
        bool operator==(const BrowserIdentity&) const = default;
    };

    static const std::vector<std::string>& allowedExtensionIDs();
    static const std::vector<BrowserHostFolder>& browserHostFolders();
    // Pretty-printed with sorted keys, " : " and "/" escaped; `helperPath` is absolute.
    static std::string hostManifest(std::string_view helperPath);
    // The Chromium-family browser whose executable this is (as /proc/<pid>/exe reads, a
    // trailing " (deleted)" allowed); nothing for any other program.
    static std::optional<BrowserIdentity> browserForExecutable(std::string_view path);
    // As hostManifest, for the given extension ids (test manifests name a test extension).
    static std::string hostManifest(std::string_view helperPath, const std::vector<std::string>& extensionIDs);
};

}
