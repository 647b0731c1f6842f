/*
 * Frames are a four-byte little-endian length followed by that many payload bytes, and the reader
 * rebuilds them from pieces of any size. Each append adds to what is buffered, returns the
 * payloads completed by then and keeps the unfinished rest for the next call. A length over the
 * limit is a failure as soon as its prefix is complete, without waiting for the body.
 */
#include <gtest/gtest.h>

#include "core/bridge/BridgeProtocol.h"

namespace morvel {
namespace {

using Reader = BridgeProtocol::FrameReader;
using Payloads = std::vector<std::string>;

std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST(BridgeFrameTest, FrameEncodesLittleEndianLength)
{
    EXPECT_EQ(BridgeProtocol::frame("hello"), bytes({5, 0, 0, 0}) + "hello");
    EXPECT_EQ(BridgeProtocol::frame(""), bytes({0, 0, 0, 0}));
    // 0x010203 is 66051 bytes; the lowest byte, 3, goes first.
    EXPECT_EQ(BridgeProtocol::frame(std::string(0x010203, 'x')).substr(0, 4), bytes({3, 2, 1, 0}));
}

TEST(BridgeFrameReaderTest, SplitsAndJoinsFrames)
{
    Reader reader(BridgeProtocol::maxFrameBytes);
    EXPECT_EQ(reader.append(bytes({5, 0, 0})).payloads, Payloads{});
    EXPECT_EQ(reader.append(bytes({0}) + "hello").payloads, Payloads{"hello"});
    EXPECT_EQ(reader.buffered(), "");

    // A zero length completes at once and yields an empty payload, which differs from yielding
    // none.
    EXPECT_EQ(reader.append(bytes({0, 0, 0, 0})).payloads, Payloads{""});
    EXPECT_EQ(reader.append(BridgeProtocol::frame("a") + BridgeProtocol::frame("bc")).payloads, (Payloads{"a", "bc"}));
    EXPECT_EQ(reader.append(BridgeProtocol::frame("xyz") + bytes({2, 0})).payloads, Payloads{"xyz"});
    EXPECT_EQ(reader.buffered(), bytes({2, 0}));
    EXPECT_EQ(reader.append(bytes({0, 0}) + "ok").payloads, Payloads{"ok"});
    EXPECT_EQ(reader.append("").payloads, Payloads{});
}

TEST(BridgeFrameReaderTest, OneBytePerCall)
{
    Reader reader(BridgeProtocol::maxFrameBytes);
    const std::string stream = BridgeProtocol::frame("first") + BridgeProtocol::frame("") + BridgeProtocol::frame("3");
    Payloads seen;
    std::vector<std::size_t> completedAt;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const auto result = reader.append(stream.substr(i, 1));
        ASSERT_FALSE(result.failure);
        for (const auto& payload : result.payloads) {
            seen.push_back(payload);
            completedAt.push_back(i);
        }
    }
    EXPECT_EQ(seen, (Payloads{"first", "", "3"}));
    // Frame ends in the stream: 4 + 5 bytes end at index 8, the bare prefix at 12, and 4 + 1 bytes
    // at 17.
    EXPECT_EQ(completedAt, (std::vector<std::size_t>{8, 12, 17}));
}

TEST(BridgeFrameReaderTest, LengthLimit)
{
    const std::int64_t limit = BridgeProtocol::maxFrameBytes;
    {
        Reader reader(limit);
        // 4 * 2^24 is 67108864, exactly the limit, so the reader goes on waiting for the body.
        const auto result = reader.append(bytes({0, 0, 0, 4}));
        EXPECT_FALSE(result.failure);
        EXPECT_EQ(result.payloads, Payloads{});
    }
    struct Case {
        std::string prefix;
        std::int64_t length;
    } cases[] = {{bytes({1, 0, 0, 4}), 67108865}, {bytes({255, 255, 255, 255}), 4294967295}};
    for (const auto& c : cases) {
        Reader reader(limit);
        // The frame completed before the oversized prefix is not returned either.
        const auto result = reader.append(BridgeProtocol::frame("done") + c.prefix + "tail");
        EXPECT_EQ(result.failure, Reader::Failure::tooLarge(c.length));
        EXPECT_EQ(result.payloads, Payloads{});
        // The finished frame has left the buffer, which now starts at the refused prefix.
        EXPECT_EQ(reader.buffered(), c.prefix + "tail");
    }
    // A limit of 0 still lets empty frames through.
    Reader empties(0);
    EXPECT_EQ(empties.append(BridgeProtocol::frame("")).payloads, Payloads{""});
    EXPECT_EQ(empties.append(BridgeProtocol::frame("x")).failure, Reader::Failure::tooLarge(1));
}

TEST(BridgeFrameReaderTest, LargeFrameInReads)
{
    // The stream is 196639 bytes, so it takes four reads. The first completes "s" and holds the
    // large frame's prefix; the last, of 31 bytes, completes both the large payload and "t".
    const std::string payload(3 * 65536 + 17, 'p');
    const std::string stream = BridgeProtocol::frame("s") + BridgeProtocol::frame(payload) + BridgeProtocol::frame("t");
    Reader reader(BridgeProtocol::maxFrameBytes);
    Payloads seen;
    for (std::size_t i = 0; i < stream.size(); i += 65536) {
        auto result = reader.append(std::string_view(stream).substr(i, 65536));
        for (auto& p : result.payloads)
            seen.push_back(std::move(p));
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "s");
    EXPECT_EQ(seen[1], payload);
    EXPECT_EQ(seen[2], "t");
    EXPECT_EQ(reader.buffered(), "");
}

}
}
