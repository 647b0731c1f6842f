/*
 * Pins down how payloads are sealed into envelopes and how keys and ids are turned into text.
 * `seal` binds a payload to a key and to a zone, type and record name; `open` gives it back under
 * the same ones and otherwise reports the kind of failure. Sizes are checked because they show
 * from outside, and record names because they stand in for the ids.
 */
#include "core/sync/sealing/SyncEnvelope.h"
#include "core/sync/sealing/SyncRecoveryCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace morvel;

namespace {

SyncBytes bytes(std::string_view text) { return SyncBytes(text.begin(), text.end()); }

const SyncEnvelope::Binding clipC{"Morvel", "clip", "C"};

}

TEST(SyncEnvelopeTest, OpensOnlyWithItsKeyAndRecord)
{
    const SyncBytes key = SyncCrypto::newKey();
    const SyncBytes other = SyncCrypto::newKey();
    const SyncBytes payload = bytes(R"({"id":"C","type":"clip"})");
    const auto sealed = SyncEnvelope::seal(payload, key, clipC);
    ASSERT_TRUE(sealed.ok());
    EXPECT_EQ(sealed.value().size(), 4096u + 37);
    // A fresh nonce every time: the same payload never seals to the same bytes.
    EXPECT_NE(SyncEnvelope::seal(payload, key, clipC).value(), sealed.value());
    EXPECT_EQ(SyncEnvelope::open(sealed.value(), key, clipC).value(), payload);

    using F = SyncEnvelope::Failure;
    // Flipping a bit near the end leaves the key id alone, so the key matches and `open` reports
    // damaged. Flipping one at index 3 changes the stored key id, which then no longer matches the
    // right key, and the report is wrongKey.
    SyncBytes flipped = sealed.value();
    flipped[flipped.size() - 20] ^= 1;
    SyncBytes renamedKeyId = sealed.value();
    renamedKeyId[3] ^= 1;
    // The key id says nothing about the binding, so a wrong zone, type or name shows as damaged.
    // The cut envelope keeps 36 bytes, one less than the overhead of 37, and the plain JSON has
    // only 24. A 31-byte key gives badKey, not wrongKey, so its length is judged before the ids
    // are compared.
    struct Case {
        const char* name;
        SyncBytes envelope;
        SyncBytes key;
        SyncEnvelope::Binding binding;
        F failure;
    } cases[] = {
        {"another key", sealed.value(), other, clipC, F::wrongKey},
        {"another record name", sealed.value(), key, {"Morvel", "clip", "D"}, F::damaged},
        {"another type", sealed.value(), key, {"Morvel", "pinboard", "C"}, F::damaged},
        {"another zone", sealed.value(), key, {"Other", "clip", "C"}, F::damaged},
        {"a flipped byte", flipped, key, clipC, F::damaged},
        {"an edited key id", renamedKeyId, key, clipC, F::wrongKey},
        {"cut short", SyncBytes(sealed.value().begin(), sealed.value().begin() + 36), key, clipC, F::damaged},
        {"plain JSON", payload, key, clipC, F::damaged},
        {"a short key", sealed.value(), SyncBytes(31, 1), clipC, F::badKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto opened = SyncEnvelope::open(c.envelope, c.key, c.binding);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error(), c.failure);
    }
    // The unpadded form of earlier versions still opens, under the same rules.
    const auto unpadded = SyncEnvelope::seal(payload, key, clipC, SyncEnvelope::Form::unpadded);
    ASSERT_TRUE(unpadded.ok());
    // Without padding the length shows through: the 24-byte payload seals to 24 + 37 = 61 bytes.
    // `open` takes no form argument, so it has to tell the two forms apart by itself.
    EXPECT_EQ(unpadded.value().size(), payload.size() + 37);
    EXPECT_EQ(SyncEnvelope::open(unpadded.value(), key, clipC).value(), payload);
    EXPECT_EQ(SyncEnvelope::open(unpadded.value(), key, {"Morvel", "clip", "D"}).error(), F::damaged);
    EXPECT_EQ(SyncEnvelope::open(unpadded.value(), other, clipC).error(), F::wrongKey);

    // The key id names the key: stable, eight bytes, and another key's differs.
    EXPECT_EQ(SyncEnvelope::keyId(key).size(), 8u);
    EXPECT_EQ(SyncEnvelope::keyIdOf(sealed.value()), SyncEnvelope::keyId(key));
    EXPECT_NE(SyncEnvelope::keyId(key), SyncEnvelope::keyId(other));
}

TEST(SyncEnvelopeTest, TheServerLearnsTheBucketNotTheLength)
{
    const SyncBytes key = SyncCrypto::newKey();
    // Payloads of lengths in one bucket seal to one size; the bucket is never more than 1/8 over.
    struct Case {
        size_t length;
        // Four bytes are added to the payload before rounding: 4092 + 4 fills 4096 exactly, while
        // 4093 + 4 = 4097 moves on to 4352. Shorter payloads share the 4096 floor, where the bound
        // of 1/8 cannot hold; hence the `max` in the check below.
        size_t sealed;
    } cases[] = {
        {0, 4096},    {1, 4096},        {1690, 4096},     {4092, 4096},     {4093, 4352},
        {4348, 4352}, {100000, 100352}, {100348, 100352}, {899996, 901120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const SyncBytes payload(c.length, 'x');
        const auto sealed = SyncEnvelope::seal(payload, key, clipC);
        ASSERT_TRUE(sealed.ok());
        EXPECT_EQ(sealed.value().size(), c.sealed + SyncEnvelope::overhead);
        EXPECT_LE(c.sealed, std::max<size_t>(4096, (c.length + 4) * 9 / 8));
        EXPECT_EQ(SyncEnvelope::open(sealed.value(), key, clipC).value(), payload);
    }
}

TEST(SyncEnvelopeTest, RecordNamesAreKeyedHashesOfTheIds)
{
    const SyncBytes key = SyncCrypto::newKey();
    const std::string id = "0F6D8E2C-3B1A-4C5D-9E7F-1A2B3C4D5E6F";
    const std::string name = SyncEnvelope::recordName(id, key);
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(SyncEnvelope::recordName(id, key), name);  // every holder of the key makes the same
    EXPECT_NE(SyncEnvelope::recordName(id, SyncCrypto::newKey()), name);
    EXPECT_NE(SyncEnvelope::recordName("0F6D8E2C-3B1A-4C5D-9E7F-1A2B3C4D5E6E", key), name);
    // The name consists of lower-case hex digits, so a piece of the id could show up only in lower
    // case, and its first group is searched for in that form.
    EXPECT_EQ(name.find("0f6d8e2c"), std::string::npos);
}

TEST(SyncEnvelopeTest, RecoveryCodes)
{
    SyncBytes key(32);
    // i * 7 + 3 runs from 3 to 220, so no byte wraps and no two are equal; a swapped or dropped
    // byte would show.
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::string code = SyncRecoveryCode::format(key);
    EXPECT_EQ(code.size(), 55u + 10u);
    // Leaving out O and L is what lets `parse` read a typed O as 0 and an l as 1 without
    // ambiguity. U has no such reading and is refused below.
    EXPECT_EQ(code.find_first_of("ILOU"), std::string::npos);
    EXPECT_EQ(SyncRecoveryCode::parse(code), key);

    std::string lower = code;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string spaced;
    for (const char c : code)
        spaced += c == '-' ? std::string("  ") : std::string(1, c);
    std::string confusable = code;
    for (char& c : confusable)
        c = c == '0' ? 'O' : c == '1' ? 'l' : c;
    std::string typo = code;
    // The replacement depends on what stands at position 7, as writing A over an A would leave the
    // code correct. A single wrong character must be rejected, not read as another key.
    typo[7] = typo[7] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string text;
        bool reads;
    } cases[] = {
        {"lower case", lower, true},
        {"spaces instead of hyphens", spaced, true},
        {"O and l for 0 and 1", confusable, true},
        {"one wrong character", typo, false},
        {"one character short", code.substr(1), false},
        {"a foreign character", "U" + code.substr(1), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncRecoveryCode::parse(c.text).has_value(), c.reads);
        if (c.reads) {
            EXPECT_EQ(SyncRecoveryCode::parse(c.text), key);
        }
    }
    for (int i = 0; i < 50; ++i) {
        const SyncBytes random = SyncCrypto::newKey();
        EXPECT_EQ(SyncRecoveryCode::parse(SyncRecoveryCode::format(random)), random);
    }
}
