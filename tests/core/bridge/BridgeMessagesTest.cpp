/*
 * Requests are parsed, base64 payloads decoded, replies written and cut into messages, and the
 * host manifest and browser tables pinned. The chunk tests pass a reply to messages, read the
 * result back with readChunks, which also checks the byte limit, and compare the joined text with
 * the reply. A reply that cannot be written travels from reply to messages as an empty string and
 * becomes an error carrying the same id. Much of the output is compared byte for byte, so a change
 * in key order or escaping fails here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/base/Base64.h"
#include "core/base/Json.h"
#include "core/base/JsonWriter.h"
#include "core/base/UnicodeText.h"
#include "core/bridge/BridgeProtocol.h"

namespace morvel {
namespace {

using BP = BridgeProtocol;
using Code = BridgeErrorCode;

TEST(BridgeParseTest, RequestsAndRefusals)
{
    const auto hello = BP::parse(R"({"id":"7","op":"hello","pageUrl":3})");
    ASSERT_TRUE(std::holds_alternative<BridgeRequest>(hello));
    const auto& request = std::get<BridgeRequest>(hello);
    EXPECT_EQ(request.id, "7");
    EXPECT_EQ(request.op, BridgeOp::hello);
    // The fields hold the whole object, id and op included, and keep pageUrl although its type is
    // wrong for the string accessor.
    EXPECT_EQ(request.fields.size(), 3u);
    EXPECT_EQ(request.string("op"), "hello");
    EXPECT_EQ(request.string("pageUrl"), std::nullopt);  // a number counts as absent
    EXPECT_EQ(request.string("pageTitle"), std::nullopt);

    struct Case {
        const char* payload;
        // An empty refusal means no usable id was found: it was missing, empty, not a string, or
        // the document itself was not a valid JSON object. Once the id is known, as in the last
        // three rows, the refusal carries it together with badRequest so that the sender can match
        // it.
        BridgeRefusal refusal;
    } cases[] = {
        {R"({"id":"","op":"hello"})", {}},
        {R"({"id":7,"op":"hello"})", {}},
        {R"({"op":"hello"})", {}},
        {R"(["id","7"])", {}},
        {"not json", {}},
        {"{\"id\":\"\xff\",\"op\":\"hello\"}", {}},
        {"", {}},
        {R"({"id":"7","op":"Hello"})", {"7", Code::badRequest}},
        {R"({"id":"7"})", {"7", Code::badRequest}},
        {R"({"id":"7","op":["hello"]})", {"7", Code::badRequest}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        const auto parsed = BP::parse(c.payload);
        ASSERT_TRUE(std::holds_alternative<BridgeRefusal>(parsed));
        EXPECT_EQ(std::get<BridgeRefusal>(parsed), c.refusal);
    }
}

TEST(BridgeParseTest, LongIdsAndDeepDocumentsAreRefusedUnread)
{
    // Only the id's length varies, so the first two rows below show that maxIdBytes itself is
    // still accepted.
    const auto withId = [](std::size_t bytes) { return R"({"op":"hello","id":")" + std::string(bytes, 'i') + R"("})"; };
    // Nested `depth` deep, the request object counted.
    const auto nested = [](int depth) {
        // The object is one level and the arrays are the rest: depth 3 gives "a":[[]].
        return R"({"id":"7","op":"hello","a":)" + std::string(std::size_t(depth - 1), '[')
               + std::string(std::size_t(depth - 1), ']') + "}";
    };
    struct Case {
        std::string payload;
        bool request;
    } cases[] = {
        {withId(BP::maxIdBytes), true},
        {withId(BP::maxIdBytes + 1), false},
        {withId(std::size_t(1) << 20), false},
        {nested(BP::maxNestingDepth), true},
        {nested(BP::maxNestingDepth + 1), false},
        // Never closed: refused without being read as far as its end.
        {std::string(std::size_t(1) << 24, '['), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.substr(0, 40));
        const auto parsed = BP::parse(c.payload);
        EXPECT_EQ(std::holds_alternative<BridgeRequest>(parsed), c.request);
        if (const auto* refusal = std::get_if<BridgeRefusal>(&parsed)) {
            // Here the refusal is empty even where an id could be read: an overlong id is not
            // echoed, and a document nested too deep gives no id although "7" comes first.
            EXPECT_EQ(*refusal, BridgeRefusal{});
        }
    }
}

TEST(BridgeDecodePayloadTest, DecodesLenientBase64)
{
    const std::string hi = "hi";
    // All four decode to "hi": spaces and line breaks are skipped, and a data URL's header is
    // dropped up to the comma.
    const std::optional<std::string_view> texts[] = {"aGk=", "aG\nk=", "data:image/png;base64,aGk=", " a G k = "};
    for (const auto& text : texts)
        EXPECT_EQ(BP::decodePayload(text), (std::variant<std::string, Code>(hi))) << *text;

    // Text that yields no bytes is refused like malformed text, so a missing payload, a bare
    // header and lone padding all end as badRequest. "aGk" lacks its padding and "a=Gk" has it in
    // the wrong place.
    struct Case {
        std::optional<std::string_view> text;
        Code code;
    } cases[] = {
        {std::nullopt, Code::badRequest}, {"", Code::badRequest},    {"data:image/png;base64,", Code::badRequest},
        {"====", Code::badRequest},       {"aGk", Code::badRequest}, {"a=Gk", Code::badRequest},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BP::decodePayload(c.text), (std::variant<std::string, Code>(c.code))) << c.text.value_or("none");
    // "data:" without a comma is decoded whole: "data" holds four alphabet characters.
    EXPECT_EQ(BP::decodePayload("data:aGk="), (std::variant<std::string, Code>(std::string("u\xab"
                                                                                           "Zhi"))));
}

TEST(BridgeDecodePayloadTest, SizeLimits)
{
    // Too long to look at: refused before decoding (these characters would not even decode).
    const std::string tooLong(BP::maxPayloadTextBytes + 1, 'A');
    EXPECT_EQ(BP::decodePayload(tooLong), (std::variant<std::string, Code>(Code::tooLarge)));
    EXPECT_EQ(BP::decodePayload("data:x," + tooLong), (std::variant<std::string, Code>(Code::tooLarge)));

    // This limit is on decoded bytes and is inclusive: exactly maxPayloadBytes passes, and the one
    // byte added below makes it tooLarge.
    const std::string atLimit(BP::maxPayloadBytes, '\x7f');
    const auto decoded = BP::decodePayload(Base64::encode(atLimit));
    ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
    EXPECT_EQ(std::get<std::string>(decoded).size(), std::size_t(BP::maxPayloadBytes));
    EXPECT_EQ(BP::decodePayload(Base64::encode(atLimit + "!")), (std::variant<std::string, Code>(Code::tooLarge)));
}

TEST(BridgeReplyTest, WriterBytes)
{
    // Keys are sorted and a slash is escaped, so the three-byte id takes four bytes and the whole
    // message 30.
    EXPECT_EQ(BP::error(std::string("a/1"), Code::failed), R"({"error":"failed","id":"a\/1"})");
    EXPECT_EQ(BP::error(std::string("a/1"), Code::failed).size(), 30u);
    // Without an id the key is still written, with an empty value.
    EXPECT_EQ(BP::error(std::nullopt, Code::tooLarge), R"({"error":"too-large","id":""})");
    EXPECT_EQ(BP::reply("1", {{"app", "Morvel"}, {"version", ""}, {"features", BP::features()}}),
              R"({"app":"Morvel","features":["ingest","ocr","removeBackground"],"id":"1","version":""})");
    EXPECT_EQ(BP::reply("q\"\n", {{"id", "replaced"}, {"text", "\xc3\xa9\x01"}, {"ok", true}, {"n", -3}}),
              "{\"id\":\"q\\\"\\n\",\"n\":-3,\"ok\":true,\"text\":\"\xc3\xa9\\u0001\"}");
    // JSON has no NaN, so there is no text to send; the empty string tells messages to report a
    // failure instead. Fields that are not an object end the same way.
    EXPECT_EQ(BP::reply("1", {{"x", std::nan("")}}), "");
    EXPECT_EQ(BP::reply("1", nlohmann::json::array()), "");
    for (Code code :
         {Code::appNotRunning, Code::disabled, Code::tooLarge, Code::badRequest, Code::failed, Code::unsupported})
        EXPECT_EQ(bridgeErrorCodeFromString(toString(code)), code);
    EXPECT_EQ(toString(Code::appNotRunning), "app-not-running");
    EXPECT_EQ(bridgeIngestKindFromString("svg"), BridgeIngestKind::svg);
    EXPECT_EQ(bridgeIngestKindFromString("SVG"), std::nullopt);
    EXPECT_EQ(bridgeOpFromString("removeBackground"), BridgeOp::removeBackground);
}

// One chunk message read back. The text is a slice of the reply with the chunk's own escaping
// already undone, so the slices can simply be joined.
struct Chunk {
    std::string text;
    std::string id;
    std::int64_t index;
    std::int64_t total;
};

// Reads the chunk messages back, checking each fits the limit.
std::vector<Chunk> readChunks(const std::vector<std::string>& messages, std::int64_t limit)
{
    std::vector<Chunk> chunks;
    for (const auto& message : messages) {
        EXPECT_LE(std::int64_t(message.size()), limit);
        const auto json = Json::parse(message);
        EXPECT_TRUE(json && json->is_object());
        // ASSERT macros need a function returning void, so a message that does not parse is
        // recorded as a failure above and left out here.
        if (!json)
            continue;
        chunks.push_back({json->at("chunk").get<std::string>(), json->at("id").get<std::string>(),
                          json->at("index").get<std::int64_t>(), json->at("total").get<std::int64_t>()});
    }
    return chunks;
}

// Joins in the order given and does not look at index, so the tests that care about numbering
// check it themselves.
std::string joined(const std::vector<Chunk>& chunks)
{
    std::string text;
    for (const auto& chunk : chunks)
        text += chunk.text;
    return text;
}

TEST(BridgeMessagesTest, ShortRepliesGoWhole)
{
    // A reply of exactly the limit is sent as it is, without the chunk wrapper; one byte more
    // starts the cutting tested next.
    const std::string reply(BP::maxReplyBytes, 'a');
    EXPECT_EQ(BP::messages(reply, "1", BP::maxReplyBytes), std::vector<std::string>{reply});
    EXPECT_EQ(BP::messages("{}", "1", 2), std::vector<std::string>{"{}"});
}

TEST(BridgeMessagesTest, AsciiReplyInSevenPieces)
{
    std::string reply = R"({"id":"r/1","text":")";
    // The padding makes up whatever the opening and the two closing bytes leave, so the reply is
    // exactly one byte over the limit.
    reply += std::string(BP::maxReplyBytes + 1 - reply.size() - 2, 'x') + "\"}";
    ASSERT_EQ(reply.size(), std::size_t(BP::maxReplyBytes) + 1);
    const auto chunks = readChunks(BP::messages(reply, "r/1", BP::maxReplyBytes), BP::maxReplyBytes);
    ASSERT_EQ(chunks.size(), 7u);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].index, std::int64_t(i));
        EXPECT_EQ(chunks[i].total, 7);
        EXPECT_EQ(chunks[i].id, "r/1");
        // Each full piece holds (1048576 - 256) / 6 = 174720 characters. Six of them make 1048320,
        // which leaves 257 of the 1048577 bytes for the last.
        EXPECT_EQ(chunks[i].text.size(), i < 6 ? 174720u : 257u);
    }
    EXPECT_EQ(joined(chunks), reply);
    // Keys in the order chunk, id, index, total.
    EXPECT_TRUE(BP::messages(reply, "r/1", BP::maxReplyBytes)[6].starts_with(R"({"chunk":"xx)"));
    // The last piece ends with the reply's own closing quote and brace; the slash in the id is
    // escaped as in any other message.
    EXPECT_TRUE(BP::messages(reply, "r/1", BP::maxReplyBytes)[6].ends_with(R"("}","id":"r\/1","index":6,"total":7})"));
}

TEST(BridgeMessagesTest, SmallLimitsCutByCharacters)
{
    // Multi-byte characters are counted as characters, and a cluster is never split.
    const std::string e = "e\xcc\x81";  // e + combining acute: one character, three bytes
    std::string text;
    // Both spellings of the accented letter alternate, so the text has 200 characters but 500
    // bytes, and a count of bytes or code points would give other piece sizes.
    for (int i = 0; i < 200; ++i)
        text += i % 2 ? e : "\xc3\xa9";
    for (std::int64_t limit : {267, 268, 300}) {
        const auto chunks = readChunks(BP::messages(text, "1", limit), limit);
        // The same rule with small numbers: 267 leaves 11 / 6 = 1 character a piece, 268 gives 2,
        // and 300 gives 7. The last case makes 29 chunks, with 4 characters in the final one.
        const std::size_t perPiece = limit <= 267 ? 1 : std::size_t(limit - 256) / 6;
        ASSERT_EQ(chunks.size(), (200 + perPiece - 1) / perPiece) << limit;
        for (const auto& chunk : chunks) {
            // 0xCC is the first byte of the combining accent, so a piece starting with it was cut
            // away from its "e".
            EXPECT_FALSE(chunk.text.starts_with("\xcc"));
            EXPECT_LE(UnicodeText::graphemeCount(chunk.text), perPiece);
        }
        EXPECT_EQ(joined(chunks), text);
    }
}

TEST(BridgeMessagesTest, PiecesEndOnClusterBoundaries)
{
    // With the smallest limit every piece is one character, so the pieces must be exactly the
    // text's grapheme clusters, whatever shortcuts the cutter takes around ICU.
    const char* parts[] = {
        "a",
        "/",
        "\"",
        "\x01",
        "\r",
        "\n",
        "\r\n",
        "e\xcc\x81",
        "\xcc\x81",
        "\xc3\xa9",
        "\xe6\x97\xa5",
        "\xe2\x80\x8d",                                  // ZWJ
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9",  // emoji ZWJ sequence
        "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",              // emoji with skin tone
        "\xf0\x9f\x87\xa9",
        "\xf0\x9f\x87\xaa",  // regional indicators
        "\xe1\x84\x80",
        "\xe1\x85\xa1",
        "\xe1\x86\xa8",
        "\xea\xb0\x80",  // Hangul L, V, T, LV
        "\xd8\x80",      // prepend
        "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7",
        "\xe0\xa4\x83",              // conjunct, spacing mark
        "\xe2\x9d\xa4\xef\xb8\x8f",  // pictograph + VS16
    };
    // A fixed seed and a plain remainder give the same text on every platform; the standard
    // specifies this generator's output but not that of its distributions.
    std::mt19937 random(20261214);
    // Neighbouring parts may merge into one cluster, as when a lone "\r" is followed by "\n" or an
    // accent lands behind a letter. Random order brings up such pairs without listing them.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += parts[random() % std::size(parts)];
    const auto chunks = readChunks(BP::messages(text, "1", 267), 267);
    // These are views into the strings held by chunks, which must stay alive and unchanged until
    // the comparison.
    std::vector<std::string_view> pieces;
    for (const auto& chunk : chunks)
        pieces.push_back(chunk.text);
    EXPECT_EQ(pieces, UnicodeText::graphemes(text));
}

TEST(BridgeMessagesTest, NoMessageOverTheLimit)
{
    // One family is 18 bytes, so 2.5 MB of them is only 138,889 clusters. That is below 174720, so
    // counting characters alone would put the whole reply into one message.
    const std::string family =
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";  // one cluster
    std::string combining = "a";
    for (int i = 0; i < 400000; ++i)
        combining += "\xcc\x81";  // one cluster of 800,001 bytes
    std::string mixed;
    while (mixed.size() < 3'000'000)
        mixed += "ab\r\nc\xc3\xa9/\"\\\x01 \xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7 \xf0\x9f\x87\xa9\xf0\x9f\x87\xaa";
    // Each row strains the byte limit in another way. In the escapes row a slash doubles and \x01
    // grows to six bytes. The row with the long clusters has just 1003 characters but 1,601,003
    // bytes, so bytes have to be counted as well.
    struct Case {
        const char* name;
        std::string reply;
    } cases[] = {
        {"long emoji clusters",
         [&] {
             std::string s;
             while (s.size() < 2'500'000)
                 s += family;
             return s;
         }()},
        {"escapes", std::string(2'000'000, '/') + std::string(500'000, '\x01')},
        {"a cluster longer than a message", std::string(1000, 'x') + combining + combining + "z"},
        {"mixed text", mixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chunks = readChunks(BP::messages(c.reply, "id", BP::maxReplyBytes), BP::maxReplyBytes);
        ASSERT_FALSE(chunks.empty());
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].index, std::int64_t(i));
            EXPECT_EQ(chunks[i].total, std::int64_t(chunks.size()));
        }
        EXPECT_EQ(joined(chunks), c.reply);
    }
    // Cluster boundaries are kept where a cluster fits: CR LF and flags are never split.
    for (const auto& chunk : readChunks(BP::messages(mixed, "id", 4096), 4096)) {
        // In the mixed text a line feed comes only after a carriage return, and the second half of
        // the flag only after the first. Either one at the start of a chunk therefore means a pair
        // was split.
        EXPECT_FALSE(chunk.text.starts_with("\n"));
        EXPECT_FALSE(chunk.text.starts_with("\xf0\x9f\x87\xaa"));
    }
}

TEST(BridgeMessagesTest, ChunksFollowTheWritingRules)
{
    std::string reply;
    for (int i = 0; i < 40; ++i)
        reply += "a/\"\\\b\f\n\r\t\x01\x1f\x7f \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 ";
    // The id needs escaping too, and the low limit forces many cuts among the escaped characters.
    const auto messages = BP::messages(reply, "i/\"d", 300);
    ASSERT_GT(messages.size(), 1u);
    for (const auto& message : messages) {
        const auto json = Json::parse(message);
        ASSERT_TRUE(json);
        // Parsing a chunk and writing it again must give the same bytes, which holds chunk
        // messages to the key order and escapes JsonWriter uses for whole documents.
        EXPECT_EQ(JsonWriter::write(*json), message);
    }
}

TEST(BridgeMessagesTest, UnwritableRepliesBecomeFailed)
{
    const std::string failed = R"({"error":"failed","id":"9"})";
    // Infinity makes reply return an empty string, so the id has to be passed to messages
    // separately for the error to name its request.
    EXPECT_EQ(BP::messages(BP::reply("9", {{"x", INFINITY}}), "9", BP::maxReplyBytes),
              std::vector<std::string>{failed});
    // At 41 bytes this has to be cut, and the stray 0xff cannot be placed in a JSON string, so the
    // whole reply is replaced by the error rather than sent in part.
    EXPECT_EQ(BP::messages(std::string(40, 'a') + "\xff", "9", 32), std::vector<std::string>{failed});
    // Invalid UTF-8 that fits still goes whole.
    EXPECT_EQ(BP::messages("\xff", "9", 32), std::vector<std::string>{"\xff"});
}

TEST(BridgeManifestTest, ManifestBytes)
{
    const std::string manifest = BP::hostManifest("/usr/lib/morvel/morvel-bridge");
    // The layout is part of the check: sorted keys, two-space indents, a space on both sides of
    // each colon, escaped slashes and no final newline.
    EXPECT_EQ(manifest, "{\n"
                        "  \"allowed_origins\" : [\n"
                        "    \"chrome-extension:\\/\\/ehmbobhefmclpialcgkejmoaccdjcfoe\\/\",\n"
                        "    \"chrome-extension:\\/\\/bnedinlfcpgeappnhjepeepkmphalbnp\\/\"\n"
                        "  ],\n"
                        "  \"description\" : \"Morvel bridge for Morvel Web Clipper\",\n"
                        "  \"name\" : \"com.velquor.morvel\",\n"
                        "  \"path\" : \"\\/usr\\/lib\\/morvel\\/morvel-bridge\",\n"
                        "  \"type\" : \"stdio\"\n"
                        "}");
    EXPECT_EQ(BP::hostManifest("/usr/lib/morvel/morvel-bridge"), manifest);
    EXPECT_EQ(BP::hostManifest("/opt/M\xc3\xb6rvel/b", {"x"}).find("\\/opt\\/M\xc3\xb6rvel\\/b"),
              BP::hostManifest("/opt/M\xc3\xb6rvel/b", {"x"}).find("\\/opt"));

    const auto& rows = BP::browserHostFolders();
    ASSERT_EQ(rows.size(), 7u);
    // Rows are checked by position, so inserting or reordering browsers means updating these
    // indices.
    EXPECT_EQ(rows[2], (BP::BrowserHostFolder{"Chrome Dev", "google-chrome-unstable",
                                              "google-chrome-unstable/NativeMessagingHosts"}));
    EXPECT_EQ(rows[4].hostsFolder, "BraveSoftware/Brave-Browser/NativeMessagingHosts");
    for (const auto& row : rows)
        EXPECT_EQ(row.hostsFolder, row.supportFolder + "/NativeMessagingHosts");
}

TEST(BridgeBrowsersTest, KnownByExecutable)
{
    using Identity = BP::BrowserIdentity;
    EXPECT_EQ(BP::browserForExecutable("/usr/lib/chromium/chromium"), (Identity{"Chromium", "chromium"}));
    // Linux appends " (deleted)" to the path of a running program whose file was removed or
    // replaced, as happens when a browser is updated while open.
    EXPECT_EQ(BP::browserForExecutable("/usr/lib/chromium/chromium (deleted)"), (Identity{"Chromium", "chromium"}));
    EXPECT_EQ(BP::browserForExecutable("/opt/google/chrome-unstable/chrome"),
              (Identity{"Chrome Dev", "google-chrome-unstable"}));
    EXPECT_EQ(BP::browserForExecutable("/opt/vivaldi/vivaldi-bin"), (Identity{"Vivaldi", "vivaldi-stable"}));
    // The whole path has to match: the right name in another folder is unknown, and so is a longer
    // name that starts with a known path.
    for (const char* other : {"/usr/bin/bash", "/usr/bin/chromium", "/usr/lib/chromium/chromium2", ""})
        EXPECT_EQ(BP::browserForExecutable(other), std::nullopt) << other;
}

}
}
