/*
 * Checks the scale at which ClipboardPDF renders a page and how it recognises PDF data.
 */
#include "core/store/ClipboardPDF.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(ClipboardPDFTest, RenderScale)
{
    EXPECT_EQ(ClipboardPDF::renderScale(612, 792), 2.0);
    // The longer side is held to 8192: 5000 * 1.6384 = 8192, while 792 * 2 stays below it.
    EXPECT_DOUBLE_EQ(ClipboardPDF::renderScale(5000, 3000), 1.6384);
    EXPECT_EQ(ClipboardPDF::renderScale(0, 0), 0.0);
    EXPECT_EQ(ClipboardPDF::renderScale(-5, -1), 0.0);
}

TEST(ClipboardPDFTest, OnlyDataWithTheSignatureIsAPdf)
{
    // Readers allow junk before the signature, within the first 1024 bytes.
    std::string lastPlace(1019, ' ');
    // 1019 + 5 = 1024, so the signature just fits; one more space pushes its last byte out.
    lastPlace.append("%PDF-");
    std::string tooLate(1020, ' ');
    tooLate.append("%PDF-");
    struct Case {
        std::string_view bytes;
        bool pdf;
    } cases[] = {
        {"%PDF-1.7\n...", true}, {lastPlace, true}, {tooLate, false},       {"not a pdf", false},
        {"%PDF", false},         {"", false},       {"\x89PNG\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes.substr(0, 16)));
        EXPECT_EQ(ClipboardPDF::hasSignature(c.bytes), c.pdf);
    }
}

}
}
