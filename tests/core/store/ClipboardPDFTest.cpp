#include "core/store/ClipboardPDF.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(ClipboardPDFTest, RenderScale)
{
    EXPECT_EQ(ClipboardPDF::renderScale(612, 792), 2.0);
    EXPECT_DOUBLE_EQ(ClipboardPDF::renderScale(5000, 3000), 1.6384);
    EXPECT_EQ(ClipboardPDF::renderScale(0, 0), 0.0);
    EXPECT_EQ(ClipboardPDF::renderScale(-5, -1), 0.0);
}

}
}
