/*
 * Fingerprints, sealing in memory and sealing of files are checked from the bottom up. Published
 * SHA-256 and AES-256-GCM answers fix the exact output, and round trips and altered input then
 * cover the rest. The media tests work on real files in a temporary folder and rest on the layout
 * fixed before them: a 12-byte nonce, the ciphertext and a 16-byte tag. The form of the key
 * decides whether a file is padded. Failure cases also check that the destination keeps its old
 * content and that no extra file stays behind.
 */
#include "core/sync/sealing/SyncCrypto.h"
#include "core/sync/sealing/SyncEnvelope.h"
#include "core/sync/sealing/SyncHash.h"
#include "core/sync/sealing/SyncMedia.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

using namespace morvel;

namespace {

// Takes two digits at a time, so text needs an even number of hexadecimal digits; a single digit
// left at the end is not read.
SyncBytes hex(std::string_view text)
{
    SyncBytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return bytes;
}

SyncBytes bytesOf(std::string_view text) { return SyncBytes(text.begin(), text.end()); }

// Gives each test a folder of its own, which lets tests count the entries in it. The destructor
// also runs when an ASSERT returns early, so a failing test leaves no files.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the final name over the X characters, so it needs a writable string and
        // not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "syncmedia.XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Replaces any content the file had. The stream is a temporary that closes at the end of the
// statement, so the bytes are in the file before the next call reads it.
void write(const std::filesystem::path& path, const SyncBytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The buffer iterator takes raw bytes and skips no white space. A file that can't be opened reads
// as empty.
SyncBytes read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return SyncBytes(std::istreambuf_iterator<char>(in), {});
}

// Bytes without runs or repeats, so that a misplaced or missing piece shows.
SyncBytes noise(size_t length)
{
    // Seeding with the length makes the content the same on every run, so a failure at some length
    // can be repeated.
    std::mt19937 rng(static_cast<std::mt19937::result_type>(length));
    SyncBytes bytes(length);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Counts direct children only, which is enough to notice a temporary file left next to the
// destination.
size_t entries(const std::filesystem::path& folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}

TEST(SyncHashTest, Fingerprints)
{
    // FIPS 180-4 example messages.
    const std::string abc = "t:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const std::string empty = "t:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    // The cases with abc show that white space around the text, Unicode spaces and line separators
    // included, is left out of the fingerprint, and that text of nothing but white space counts as
    // empty. The 56-letter message needs a second 64-byte block for its SHA-256 padding, and the
    // million letters run through many blocks.
    struct Case {
        std::string text;
        std::string fingerprint;
    } cases[] = {
        {"abc", abc},
        {"  abc\n", abc},
        {"\u00a0abc\u2028\u0085", abc},
        {" \n\t", empty},
        {"", empty},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "t:248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "t:cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // Shortened because one of the texts has a million letters.
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(SyncHash::ofText(c.text), c.fingerprint);
    }
    EXPECT_NE(SyncHash::ofText("\u200babc"), abc);  // a format character is not white space
    // White space inside the text still counts.
    EXPECT_NE(SyncHash::ofText("a b"), SyncHash::ofText("ab"));
    // Data gets the same digest as text but another prefix, so the two kinds can't be taken for
    // each other. substr(2) drops the "t:".
    EXPECT_EQ(SyncHash::ofData(bytesOf("abc")), "d:" + abc.substr(2));
    // Data is not trimmed or cut; the length is 2 for the prefix plus 64 hexadecimal digits.
    EXPECT_EQ(SyncHash::ofData(bytesOf("  abc")).size(), 66u);
}

TEST(SyncCryptoTest, GcmKnownAnswers)
{
    // AES-256 known answers 13 to 15 of the published GCM test vectors, without additional data.
    struct Case {
        const char* name;
        SyncBytes key, nonce, plaintext, ciphertext, tag;
    } cases[] = {
        {"13", SyncBytes(32), SyncBytes(12), {}, {}, hex("530f8afbc74536b9a963b4f1c4cb738b")},
        {"14", SyncBytes(32), SyncBytes(12), SyncBytes(16), hex("cea7403d4d606b6e074ec5d3baf39d18"),
         hex("d0d1c8a799996bf0265b98b5d48ab919")},
        {"15", hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308"), hex("cafebabefacedbaddecaf888"),
         hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5"
             "aa0de657ba637b391aafd255"),
         hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e63"
             "93ba7a0abcc9f662898015ad"),
         hex("b094dac5d93471bdec1a502270e3cc6c")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sealed bytes carry their own nonce in front and the tag at the end. For case 13, with no
        // plaintext, that is 12 + 0 + 16 = 28 bytes.
        SyncBytes expected = c.nonce;
        expected.insert(expected.end(), c.ciphertext.begin(), c.ciphertext.end());
        expected.insert(expected.end(), c.tag.begin(), c.tag.end());
        // The published answers hold only for their own nonces, so the nonce is passed in here;
        // seal uses a fresh one.
        const auto sealed = SyncCrypto::sealWithNonce(c.plaintext, c.key, c.nonce);
        ASSERT_TRUE(sealed.ok());
        EXPECT_EQ(sealed.value(), expected);
        // open needs only the key, because it finds the nonce in the first 12 bytes.
        const auto opened = SyncCrypto::open(expected, c.key);
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(opened.value(), c.plaintext);
    }
}

TEST(SyncCryptoTest, SealAndOpen)
{
    const SyncBytes key = SyncCrypto::newKey();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_NE(SyncCrypto::newKey(), key);

    const SyncBytes plaintext = bytesOf("the clip's file");
    const auto first = SyncCrypto::seal(plaintext, key);
    const auto second = SyncCrypto::seal(plaintext, key);
    ASSERT_TRUE(first.ok() && second.ok());
    // The 28 bytes are the 12-byte nonce and the 16-byte tag; GCM itself does not lengthen the
    // data.
    EXPECT_EQ(first.value().size(), plaintext.size() + 28);
    EXPECT_NE(first.value(), second.value());  // fresh nonce each time
    EXPECT_EQ(SyncCrypto::open(second.value(), key).value(), plaintext);
    // Nothing at all can be sealed too, and opens as an empty result and not as an error.
    EXPECT_EQ(SyncCrypto::open(SyncCrypto::seal({}, key).value(), key).value(), SyncBytes{});

    using Failure = SyncCrypto::Failure;
    // The error of seal is a variant, so the failure has to be taken out of it; open returns the
    // failure itself. A 16-byte key would suit AES-128, but only AES-256 is used here.
    EXPECT_EQ(std::get<Failure>(SyncCrypto::seal(plaintext, SyncBytes(16)).error()), Failure::badKey);
    EXPECT_EQ(std::get<Failure>(SyncCrypto::seal(plaintext, SyncBytes(33)).error()), Failure::badKey);
    // Both arguments are unusable here, and the key is the one reported, so its length is checked
    // first.
    EXPECT_EQ(SyncCrypto::open(SyncBytes(3), SyncBytes(31)).error(), Failure::badKey);

    const SyncBytes& sealed = first.value();
    // Goes through all 43 bytes (12 of nonce, 15 of ciphertext, 16 of tag), since a single changed
    // bit in any of the three parts must be noticed.
    for (size_t i = 0; i < sealed.size(); ++i) {
        SyncBytes altered = sealed;
        altered[i] ^= 0x01;
        EXPECT_EQ(SyncCrypto::open(altered, key).error(), Failure::damaged) << "byte " << i;
    }
    EXPECT_EQ(SyncCrypto::open(SyncBytes(sealed.begin(), sealed.end() - 1), key).error(), Failure::damaged);
    // One byte less than the nonce and tag alone need, so there is no complete sealed form to
    // check.
    EXPECT_EQ(SyncCrypto::open(SyncBytes(27), key).error(), Failure::damaged);
    // A wrong key looks the same as damaged data, because in both cases all that shows is that the
    // tag does not match.
    EXPECT_EQ(SyncCrypto::open(sealed, SyncCrypto::newKey()).error(), Failure::damaged);
}

TEST(SyncMediaTest, LimitsAndKinds)
{
    // A clip of unknown size is let through. The limit is 50 * 1024 * 1024 = 52428800 bytes and is
    // itself allowed.
    EXPECT_TRUE(SyncMedia::fits(std::nullopt));
    EXPECT_TRUE(SyncMedia::fits(0));
    EXPECT_TRUE(SyncMedia::fits(52428800));
    EXPECT_FALSE(SyncMedia::fits(52428801));
    // The kind is compared exactly, capitals included, so "Text" and an empty kind count as having
    // a file.
    EXPECT_FALSE(SyncMedia::hasFile("text"));
    EXPECT_TRUE(SyncMedia::hasFile("Text"));
    EXPECT_TRUE(SyncMedia::hasFile(""));
}

TEST(SyncMediaTest, SealsAndOpensFilesAtomically)
{
    TempFolder folder;
    const SyncBytes key = SyncCrypto::newKey();
    const SyncBytes content = bytesOf("picture bytes");
    write(folder / "plain", content);
    // The destination exists already, so the successful open below has to replace it and not
    // merely create it.
    write(folder / "out", bytesOf("existing"));

    ASSERT_TRUE(SyncMedia::seal(folder / "plain", key, folder / "sealed").ok());
    // A 32-byte key from SyncCrypto seals without padding: 13 bytes of content become 41.
    EXPECT_EQ(read(folder / "sealed").size(), content.size() + 28);
    ASSERT_TRUE(SyncMedia::open(folder / "sealed", key, folder / "out").ok());
    EXPECT_EQ(read(folder / "out"), content);

    // A damaged source, a wrong key or a missing source leave the destination as it was.
    SyncBytes damaged = read(folder / "sealed");
    // The last byte belongs to the tag, so the content is intact and only authentication can fail.
    damaged.back() ^= 0x80;
    write(folder / "damaged", damaged);
    // The open above replaced this file, so the old content is put back before the failures are
    // tried.
    write(folder / "out", bytesOf("existing"));
    const auto failed = SyncMedia::open(folder / "damaged", key, folder / "out");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, SyncMedia::Error::Kind::crypto);
    EXPECT_FALSE(SyncMedia::open(folder / "sealed", SyncCrypto::newKey(), folder / "out").ok());
    // The error kind says which side failed: a source that can't be read gives read, with the
    // system's errno as code, and a destination that can't be written gives write.
    const auto missing = SyncMedia::seal(folder / "absent", key, folder / "out");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, SyncMedia::Error::Kind::read);
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_EQ(read(folder / "out"), bytesOf("existing"));

    const auto unwritable = SyncMedia::seal(folder / "plain", key, folder / "no-such-folder" / "x");
    ASSERT_FALSE(unwritable.ok());
    EXPECT_EQ(unwritable.error().kind, SyncMedia::Error::Kind::write);
    // A directory stands where the file should go, so the write fails at a name that exists,
    // unlike the missing parent folder above.
    std::filesystem::create_directory(folder / "taken");
    EXPECT_EQ(SyncMedia::seal(folder / "plain", key, folder / "taken").error().kind, SyncMedia::Error::Kind::write);
    // The five are plain, out, sealed, damaged and taken.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 5);  // no temporary left
}

TEST(SyncMediaTest, RefusesFilesAboveTheLimit)
{
    TempFolder folder;
    const SyncBytes key = SyncCrypto::newKey();
    // Sparse files: the size is what counts, and nothing that large is read.
    std::filesystem::resize_file((write(folder / "big", {}), folder / "big"), SyncMedia::maxBytes + 1);
    // resize_file needs an existing file, and the comma operator makes write create it first. The
    // size is one byte over what a file at the limit takes when sealed without padding, 28 bytes
    // more than maxBytes.
    std::filesystem::resize_file((write(folder / "sealedBig", {}), folder / "sealedBig"), SyncMedia::maxBytes + 29);
    write(folder / "out", bytesOf("existing"));
    const auto sealing = SyncMedia::seal(folder / "big", key, folder / "out");
    ASSERT_FALSE(sealing.ok());
    EXPECT_EQ(sealing.error().kind, SyncMedia::Error::Kind::tooLarge);
    const auto opening = SyncMedia::open(folder / "sealedBig", key, folder / "out");
    ASSERT_FALSE(opening.ok());
    EXPECT_EQ(opening.error().kind, SyncMedia::Error::Kind::tooLarge);
    EXPECT_EQ(read(folder / "out"), bytesOf("existing"));

    // Exactly at the limit (plus the seal when opening) gets past the size check.
    std::filesystem::resize_file(folder / "sealedBig", SyncMedia::maxBytes + 28);
    // The content is all zeros and does not authenticate, so an error of kind crypto shows that
    // the size was accepted.
    EXPECT_EQ(SyncMedia::open(folder / "sealedBig", key, folder / "out").error().kind, SyncMedia::Error::Kind::crypto);

    // Padded, the limit counts the file: a file at the limit seals into the next bucket, which opens.
    const SyncBytes paddedKey = SyncMedia::newKey();
    // The file is one byte over the limit. Its bucket would have room for it, but the limit
    // applies to the file and not to the padded size.
    EXPECT_EQ(SyncMedia::seal(folder / "big", paddedKey, folder / "out").error().kind,
              SyncMedia::Error::Kind::tooLarge);
    // With its 4-byte length in front, a file at the limit has 52428804 bytes and goes into the
    // bucket of 53477376; nonce and tag bring that to 53477404.
    const auto paddedLimit = static_cast<std::uintmax_t>(SyncEnvelope::bucket(SyncMedia::maxBytes) + 28);
    EXPECT_EQ(paddedLimit, 53477404u);
    std::filesystem::resize_file(folder / "sealedBig", paddedLimit + 1);
    EXPECT_EQ(SyncMedia::open(folder / "sealedBig", paddedKey, folder / "out").error().kind,
              SyncMedia::Error::Kind::tooLarge);
    // The largest size that a padded file may have passes the size check and then fails as the
    // zeros above did.
    std::filesystem::resize_file(folder / "sealedBig", paddedLimit);
    EXPECT_EQ(SyncMedia::open(folder / "sealedBig", paddedKey, folder / "out").error().kind,
              SyncMedia::Error::Kind::crypto);
    EXPECT_EQ(read(folder / "out"), bytesOf("existing"));
}

TEST(SyncMediaTest, NewKeysSealFilesPaddedToTheirBucket)
{
    TempFolder folder;
    // The key carries its form: one byte in front of the 32 key bytes tells seal and open to pad.
    const SyncBytes key = SyncMedia::newKey();
    ASSERT_EQ(key.size(), 33u);
    EXPECT_EQ(key.front(), SyncMedia::paddedForm);
    struct Case {
        // What is padded is a 4-byte length plus the file. 4092 + 4 fills the smallest bucket of
        // 4096, which seals to 4124, while 4093 + 4 needs the next one, 4352, and seals to 4380.
        // In the same way 65537 + 4 goes into 67584 and seals to 67612.
        size_t length;
        size_t sealed;  // what the server sees
    } cases[] = {
        {0, 4124},          {1, 4124},      {4092, 4124},  // the length and the file fill the smallest bucket
        {4093, 4380},       {4095, 4380},   {4096, 4380},
        {4097, 4380},       {4348, 4380},   {4349, 4636},  // one byte over a bucket takes the next
        {65532, 65564},     {65537, 67612},                // across the chunk the file streams in
        {1000000, 1015836},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const SyncBytes content = noise(c.length);
        write(folder / "plain", content);
        ASSERT_TRUE(SyncMedia::seal(folder / "plain", key, folder / "sealed").ok());
        EXPECT_EQ(std::filesystem::file_size(folder / "sealed"), c.sealed);
        // bucket takes the length of the file alone and adds the length field itself.
        EXPECT_EQ(c.sealed, SyncEnvelope::bucket(c.length) + SyncCrypto::overhead);
        ASSERT_TRUE(SyncMedia::open(folder / "sealed", key, folder / "out").ok());
        EXPECT_EQ(read(folder / "out"), content);
    }
    // The three files are overwritten in each case, so anything beyond plain, sealed and out would
    // be a leftover.
    EXPECT_EQ(entries(folder.path()), 3u);
}

TEST(SyncMediaTest, ADamagedPaddedFileLeavesNothing)
{
    TempFolder folder;
    const SyncBytes key = SyncMedia::newKey();
    const SyncBytes content = noise(5000);
    write(folder / "plain", content);
    ASSERT_TRUE(SyncMedia::seal(folder / "plain", key, folder / "sealed").ok());
    const SyncBytes sealed = read(folder / "sealed");
    // 5000 + 4 goes into the bucket of 5120, plus 28. The nonce is in bytes 0 to 11, the length in
    // 12 to 15, the file in 16 to 5015, the padding in 5016 to 5131 and the tag in 5132 to 5147;
    // the offsets in the cases below follow from this.
    ASSERT_EQ(sealed.size(), 5148u);
    // Takes its bytes by value, so sealed and key stay intact for the other cases.
    const auto flipped = [](SyncBytes bytes, size_t at, std::uint8_t bit) {
        bytes[at] ^= bit;
        return bytes;
    };
    const auto cut = [&](size_t length) {
        return SyncBytes(sealed.begin(), sealed.begin() + static_cast<std::ptrdiff_t>(length));
    };
    SyncBytes longer = sealed;
    longer.push_back(0);
    // Without the form byte these are 32 bytes, which open takes as a key of the unpadded form.
    const SyncBytes bare(key.begin() + 1, key.end());
    using Failure = SyncCrypto::Failure;
    // Damage to the length field must end like any other damage, although flipping its high byte
    // turns 5000 into more than two billion. The file cut after its content still has 16 bytes
    // where a tag would be, but they are padding. An unknown form byte is the key's failure, not
    // the file's.
    struct Case {
        const char* what;
        SyncBytes file;
        SyncBytes key;
        Failure failure;
    } cases[] = {
        {"length's high byte", flipped(sealed, 12, 0x80), key, Failure::damaged},
        {"length's low byte", flipped(sealed, 15, 0x01), key, Failure::damaged},
        {"a byte of the file", flipped(sealed, 16 + 2500, 0x10), key, Failure::damaged},
        {"a byte of the padding", flipped(sealed, sealed.size() - 17, 0x01), key, Failure::damaged},
        {"the tag", flipped(sealed, sealed.size() - 1, 0x01), key, Failure::damaged},
        {"cut by one byte", cut(sealed.size() - 1), key, Failure::damaged},
        {"cut after the file", cut(16 + 5000 + 16), key, Failure::damaged},
        {"cut to the nonce", cut(12), key, Failure::damaged},
        {"a byte added", longer, key, Failure::damaged},
        // The form is authenticated: the same key bytes taken as an earlier-form key do not open it.
        {"opened as the earlier form", sealed, bare, Failure::damaged},
        {"a form this version does not know", sealed, flipped(key, 0, 0x01), Failure::badKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(folder / "damaged", c.file);
        // Written anew for each case, so that a destination changed by one case can't hide behind
        // another.
        write(folder / "out", bytesOf("existing"));
        const auto opened = SyncMedia::open(folder / "damaged", c.key, folder / "out");
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().kind, SyncMedia::Error::Kind::crypto);
        // The error holds an optional variant, so the expected failure is wrapped the same way
        // before comparing.
        EXPECT_EQ(opened.error().crypto, std::optional<SyncCrypto::SealError>(c.failure));
        EXPECT_EQ(read(folder / "out"), bytesOf("existing"));
        EXPECT_EQ(entries(folder.path()), 4u);  // plain, sealed, damaged, out: no temporary left
    }
}

TEST(SyncMediaTest, AFileOfTheEarlierFormOpens)
{
    // What earlier versions uploaded: nonce, ciphertext and tag under a bare key, as SyncCrypto seals it.
    TempFolder folder;
    // A key from SyncCrypto has no form byte, and its 32 bytes alone select the unpadded form.
    const SyncBytes key = SyncCrypto::newKey();
    const SyncBytes content = noise(200000);
    const auto sealed = SyncCrypto::seal(content, key);
    ASSERT_TRUE(sealed.ok());
    write(folder / "earlier", sealed.value());
    ASSERT_TRUE(SyncMedia::open(folder / "earlier", key, folder / "out").ok());
    EXPECT_EQ(read(folder / "out"), content);

    // A bare key still seals that way, and a padded key does not open such a file.
    ASSERT_TRUE(SyncMedia::seal(folder / "out", key, folder / "again").ok());
    // 200000 + 28 bytes, so the length of the file shows exactly and no bucket is involved.
    EXPECT_EQ(std::filesystem::file_size(folder / "again"), content.size() + 28);
    // The key bytes are the right ones and the form is known, so only the mismatch between form
    // and file can make the open fail.
    SyncBytes padded{SyncMedia::paddedForm};
    padded.insert(padded.end(), key.begin(), key.end());
    EXPECT_EQ(SyncMedia::open(folder / "earlier", padded, folder / "other").error().kind,
              SyncMedia::Error::Kind::crypto);
    // The destination did not exist before, and a failed open must not create it.
    EXPECT_FALSE(std::filesystem::exists(folder / "other"));
}
