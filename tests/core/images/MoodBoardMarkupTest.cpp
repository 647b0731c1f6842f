/*
 * Compares the generated SVG text character by character, so attribute order, spacing and number
 * format are all part of what is fixed here.
 */
#include "core/images/MoodBoardMarkup.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(MoodBoardMarkupTest, Elements)
{
    // Numbers get one decimal, and the tie 0.25 becomes 0.2, not 0.3. The data is written twice,
    // for readers that know only one of the two href forms.
    EXPECT_EQ(MoodBoardMarkup::imageElement("iVBO+/==", {640, 0.25, 600, 400}),
              R"(<image x="640.0" y="0.2" width="600.0" height="400.0" preserveAspectRatio="xMidYMid meet" )"
              R"(xlink:href="data:image/png;base64,iVBO+/==" href="data:image/png;base64,iVBO+/=="/>)");
    EXPECT_EQ(MoodBoardMarkup::svgElement("0,0,24,24", R"(<path d="M0 0"/>)", {0, 440, 140, 140}),
              R"(<svg x="0.0" y="440.0" width="140.0" height="140.0" viewBox="0,0,24,24" )"
              R"(preserveAspectRatio="xMidYMid meet"><path d="M0 0"/></svg>)");
    EXPECT_EQ(MoodBoardMarkup::document(1240, 839.96, "<g/>"),
              R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
              R"(width="1240.0" height="840.0" viewBox="0 0 1240.0 840.0"><g/></svg>)");
}

}
}
