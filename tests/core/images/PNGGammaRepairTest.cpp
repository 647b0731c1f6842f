/*
 * Builds small PNG files chunk by chunk and checks that a gAMA chunk with a gamma above one is cut
 * out while all other bytes stay the same. The chunk helpers compute real lengths and checksums,
 * so the same files can also be given to pngcheck, which is run as a separate program at the end.
 * Damaged files are covered too: the search for the gamma chunk has to stop at a broken chunk.
 */
#include "core/images/PNGGammaRepair.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace morvel {
namespace {

std::uint32_t crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // char may be signed; without the cast a byte such as 0xFF would be sign-extended and flip
        // the upper bits of the checksum as well.
        crc ^= static_cast<unsigned char>(byte);
        for (int k = 0; k < 8; ++k) {
            // 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores integers with the highest byte first; each cast keeps just the low 8 bits of the
// shifted value.
std::string be32(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string chunk(std::string_view type, std::string_view data)
{
    const std::string body = std::string(type) + std::string(data);
    // The length counts the data alone, while the checksum covers type and data but not the
    // length.
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc32(body));
}

// A valid 1x1 greyscale picture, with the given chunks between IHDR and IDAT.
std::string png(const std::string& beforeData, const std::string& afterData = "")
{
    // Width 1, height 1, 8 bits per sample, colour type 0 for greyscale. The explicit length keeps
    // the zero bytes.
    const std::string ihdr = be32(1) + be32(1) + std::string("\x08\x00\x00\x00\x00", 5);
    // zlib stream of one stored block holding the filter byte and the pixel.
    const std::string idat("\x78\x01\x01\x02\x00\xFD\xFF\x00\x00\x00\x02\x00\x01", 13);
    // In the stored block the length 2 is followed by its complement 0xFFFD, and the final 00 02
    // 00 01 is the Adler-32 of two zero bytes. Changing the pixel means changing that sum too.
    return std::string(PNGGammaRepair::signature) + chunk("IHDR", ihdr) + beforeData + chunk("IDAT", idat) + afterData
           + chunk("IEND", "");
}

// gAMA holds the gamma times 100000, so 45455 stands for 0.45455 and 100001 is the smallest value
// above one.
std::string gama(std::uint32_t value) { return chunk("gAMA", be32(value)); }

TEST(PNGGammaRepairTest, OnlyAFirstGammaAboveOneBeforeTheDataIsRemoved)
{
    const std::string text = chunk("tEXt", std::string("Comment\0hi", 10));
    // nullopt means the data needs no change. Otherwise the result must equal the same file built
    // without the removed chunk. A gAMA that is not 4 bytes long is neither judged nor removed,
    // and the search goes on to the next one.
    struct Case {
        const char* name;
        std::string data;
        std::optional<std::string> repaired;
    } cases[] = {
        {"gamma 0.45455", png(gama(45455)), std::nullopt},
        {"gamma 1.0", png(gama(100000)), std::nullopt},
        {"gamma 1.00001", png(gama(100001)), png("")},
        {"gamma 2.2", png(gama(220000)), png("")},
        {"gamma 2.2 after other chunks", png(text + gama(220000) + text), png(text + text)},
        {"gamma after the data", png("", gama(220000)), std::nullopt},
        {"gAMA of another length passed over", png(chunk("gAMA", be32(220000) + "x") + gama(220000)),
         png(chunk("gAMA", be32(220000) + "x"))},
        {"only the first gamma is judged", png(gama(45455) + gama(220000)), std::nullopt},
        {"not a PNG", "GIF89a" + gama(220000), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions must agree: a repaired copy exists exactly when a repair is needed.
        EXPECT_EQ(PNGGammaRepair::needsRepair(c.data), c.repaired.has_value());
        EXPECT_EQ(PNGGammaRepair::repaired(c.data), c.repaired);
    }
}

TEST(PNGGammaRepairTest, BrokenChunksBeforeTheGammaStopTheWalk)
{
    const std::string signature(PNGGammaRepair::signature);
    // PNG lengths may not exceed 0x7FFFFFFF, so a set top bit makes the chunk invalid.
    const std::string topBitLength = be32(0x80000000u) + "tEXt";
    // The chunk claims 1000 bytes, far more than follow, so the gamma chunk behind it must not be
    // reached.
    const std::string pastTheEnd = be32(1000) + "tEXt" + "short";
    for (const std::string& broken : {topBitLength, pastTheEnd}) {
        EXPECT_FALSE(PNGGammaRepair::needsRepair(signature + broken + gama(220000)));
    }
    // Truncated inside the gamma chunk.
    const std::string whole = png(gama(220000));
    const auto range = PNGGammaRepair::gammaChunkRange(whole);
    ASSERT_TRUE(range);
    // 4 bytes each for length, type, value and checksum.
    EXPECT_EQ(range->second - range->first, 16u);
    // The range's end is one past the chunk. A file cut one byte earlier lacks part of the
    // checksum and is left alone; cut exactly at the end it is enough, even without any picture
    // data.
    EXPECT_FALSE(PNGGammaRepair::needsRepair(std::string_view(whole).substr(0, range->second - 1)));
    EXPECT_TRUE(PNGGammaRepair::needsRepair(std::string_view(whole).substr(0, range->second)));
}

std::string run(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    std::array<char, 512> buffer{};
    // fgets takes up to 511 characters at a time, so a longer line arrives in pieces that are
    // joined again here.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    // pclose waits for the command and returns its wait status, where 0 means it exited with
    // success. It comes after reading to the end, so the command can finish its output.
    status = pclose(pipe);
    return output;
}

// pngcheck, an independent reader, sees a valid file before and after, and no gAMA after.
TEST(PNGGammaRepairTest, RepairedFileIsValidForPngcheck)
{
    int status = 0;
    run("command -v pngcheck", status);
    ASSERT_EQ(status, 0) << "pngcheck is installed by scripts/setup";

    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("morvel-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string text = chunk("tEXt", std::string("Comment\0hi", 10));
    // The sRGB chunk stands after the gamma, so finding it in the repaired file shows that the
    // chunks behind the cut are still readable.
    const std::string original = png(text + gama(220000) + chunk("sRGB", std::string(1, '\0')));
    const auto repaired = PNGGammaRepair::repaired(original);
    ASSERT_TRUE(repaired);
    for (const auto& [name, data] : {std::pair<std::string, std::string>{"before.png", original},
                                     std::pair<std::string, std::string>{"after.png", *repaired}}) {
        // The temporary stream is destroyed at the end of this statement, so the file is closed
        // before pngcheck opens it.
        std::ofstream(folder / name, std::ios::binary) << data;
    }
    // -v lists the chunks by name, which the searches below rely on; 2>&1 is needed because the
    // pipe carries standard output only.
    const std::string before = run("pngcheck -v " + (folder / "before.png").string() + " 2>&1", status);
    EXPECT_EQ(status, 0) << before;
    EXPECT_NE(before.find("gAMA"), std::string::npos) << before;
    const std::string after = run("pngcheck -v " + (folder / "after.png").string() + " 2>&1", status);
    EXPECT_EQ(status, 0) << after;
    EXPECT_EQ(after.find("gAMA"), std::string::npos) << after;
    EXPECT_NE(after.find("sRGB"), std::string::npos) << after;
    std::filesystem::remove_all(folder);
}

}
}
