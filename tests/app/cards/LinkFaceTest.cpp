/*
 * Checks what a link card shows, computed by LinkFace from a clip, three layout flags and a test
 * of whether a picture loads. That test is passed in as a function, so no image files are needed
 * and a lost preview is just a function that says no. The cases cover the labels, the room left
 * for the path, and the choice of form with its margins.
 */
#include "app/cards/faces/LinkFace.h"
#include "core/links/LinkDisplay.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

ClipItem link(const std::string& text, std::optional<std::string> title = std::nullopt,
              std::optional<std::string> site = std::nullopt)
{
    ClipItem item;
    item.content = ClipContent::makeText(text);
    item.category = ClipCategory::link;
    item.editDetails().linkTitle = title;
    item.editDetails().linkSiteName = site;
    return item;
}

TEST(LinkFaceTest, LabelsTitlesAndPaths)
{
    const auto never = [](const std::string&) { return false; };
    struct Case {
        const char* name;
        ClipItem item;
        bool useful;
        // The site name comes first, then the trimmed title, then the host. A blank site name
        // counts as none, and one that merely repeats the host in capitals is shown as the host.
        const char* siteLabel;
        const char* host;
        const char* shortPath;
    } cases[] = {
        {"useful title", link("https://www.example.com/docs/guide", "The Guide", "Example"), true, "Example",
         "example.com", "/docs/guide"},
        {"title equal to the site name, ignoring case and blanks",
         link("https://example.com/a", "  example site ", "Example Site"), false, "Example Site", "example.com", "/a"},
        {"title equal to the host", link("https://example.com/a", "example.com"), false, "example.com", "example.com",
         "/a"},
        {"title that is an address", link("https://example.com/a", "https://example.com/a"), false,
         "https://example.com/a", "example.com", "/a"},
        {"blank site name, spaced title", link("https://example.com", "  Hello  ", " "), true, "Hello", "example.com",
         ""},
        {"site name that is the host in capitals", link("https://example.com", std::nullopt, "EXAMPLE.COM"), false,
         "example.com", "example.com", ""},
        {"not an address", link("not a link"), false, "not a link", "not a link", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LinkFace face = LinkFace::compute(c.item, false, false, false, never);
        EXPECT_EQ(face.titleIsUseful, c.useful);
        EXPECT_EQ(face.siteLabel.toStdString(), c.siteLabel);
        EXPECT_EQ(face.host.toStdString(), c.host);
        EXPECT_EQ(face.shortPath.toStdString(), c.shortPath);
        // No picture loads in this test, so the form must be the text card whatever the labels
        // are.
        EXPECT_EQ(face.form, LinkFace::Form::text);
    }
}

TEST(LinkFaceTest, PathBudgetFollowsTheHost)
{
    const auto never = [](const std::string&) { return false; };
    const std::string path = "/one/two/three/four/five/six/seven";
    const std::string host30 = "abcdefghijklmnopqrstuvwxyz.com";  // 30 characters
    const LinkFace longHost = LinkFace::compute(link("https://" + host30 + path), false, false, false, never);
    // The path has 34 characters, so both budgets really cut it: 12 beside the host of 30
    // characters, 24 beside one of 10. Comparing with LinkDisplay's own result fixes the budget
    // here and leaves the way of shortening to that function.
    EXPECT_EQ(longHost.shortPath.toStdString(), LinkDisplay::shortened(path, 12));
    const LinkFace shortHost = LinkFace::compute(link("https://abcdef.com" + path), false, false, false, never);
    EXPECT_EQ(shortHost.shortPath.toStdString(), LinkDisplay::shortened(path, 24));
    // The text card allows 44, more than the path needs.
    EXPECT_EQ(shortHost.textCardPath.toStdString(), LinkDisplay::shortened(path, 44));
}

TEST(LinkFaceTest, FormsAndMargins)
{
    ClipItem item = link("https://example.com/a", "Title");
    item.editDetails().linkImageFilename = std::string("preview.png");
    item.editDetails().linkIconFilename = std::string("icon.png");
    // Accepts the preview but not the icon.
    const auto loads = [](const std::string& name) { return name == "preview.png"; };
    const auto never = [](const std::string&) { return false; };

    struct Case {
        const char* name;
        bool keepsTopFree, expanded, corkBoard;
        std::function<bool(const std::string&)> loads;
        // Expanded wins whether or not the preview loads. Otherwise a preview that loads gives the
        // image form, and one that does not gives the text card.
        LinkFace::Form form;
        // Keeping the top free and lying on the cork board have the same effect: the text starts
        // at 28 instead of 10, and the image gets 24 extra.
        int textTop, imageExtra;
    } cases[] = {
        {"preview loads", false, false, false, loads, LinkFace::Form::image, 10, 0},
        {"preview gone: text card", false, false, false, never, LinkFace::Form::text, 10, 0},
        {"expanded with a preview", false, true, false, loads, LinkFace::Form::expanded, 10, 0},
        {"expanded without", false, true, false, never, LinkFace::Form::expanded, 10, 0},
        {"top kept free", true, false, false, loads, LinkFace::Form::image, 28, 24},
        {"cork board", false, false, true, never, LinkFace::Form::text, 28, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LinkFace face = LinkFace::compute(item, c.keepsTopFree, c.expanded, c.corkBoard, c.loads);
        EXPECT_EQ(face.form, c.form);
        EXPECT_EQ(face.textTopMargin, c.textTop);
        EXPECT_EQ(face.imageTopExtra, c.imageExtra);
        // The clip names an icon file, but neither function accepts it, so a name alone does not
        // count as an icon.
        EXPECT_FALSE(face.hasIcon);
    }
}

}
}
