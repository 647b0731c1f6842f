#include "app/store/TextPages.h"

#include "platform/testing/ProcessMappings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

// Texts of every size are held in a file's mapped pages, read back as they were; a content that
// holds no text, or whose text is held there already, stays as it is.
TEST(TextPagesTest, TextsAreHeldInMappedPages)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TextPages pages(folder.path());
    const std::string texts[] = {"a", "a short text", std::string(TextPages::chunkBytes / 4 + 1, 'x'),
                                 std::string(TextPages::chunkBytes + 7, 'y'), "after the large ones"};
    std::vector<std::shared_ptr<const HeldText>> held;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        held.push_back(pages.hold(text));
        ASSERT_TRUE(held.back());
        EXPECT_EQ(held.back()->view(), text);
        EXPECT_TRUE(inUnnamedFile(held.back()->view().data())) << mappingOf(held.back()->view().data());
    }
    EXPECT_FALSE(pages.hold(""));

    const ClipContent placed = pages.placed(ClipContent::makeText("copied"));
    EXPECT_EQ(placed.text(), "copied");
    EXPECT_TRUE(inUnnamedFile(placed.text().data()));
    EXPECT_TRUE(pages.placed(placed).shares(placed));
    const ClipContent picture = ClipContent::makeImage("p.png");
    EXPECT_TRUE(pages.placed(picture).shares(picture));
    EXPECT_EQ(pages.placed(ClipContent::makeText(std::string())).text(), "");
}

// Many gathered read as held one by one, the short ones written together.
TEST(TextPagesTest, ManyHeldAtOnce)
{
    QTemporaryDir folder;
    for (const QString& where : {folder.path(), folder.path() + "/missing"}) {
        SCOPED_TRACE(where.toStdString());
        TextPages pages(where);
        std::vector<std::string> texts;
        for (int i = 0; i < 3000; ++i)  // a few chunks' worth
            texts.push_back(std::to_string(i) + std::string(3000, static_cast<char>('a' + i % 26)));
        texts.insert(texts.begin() + 500, std::string(TextGathering::bufferBytes + 1, 'y'));
        texts.insert(texts.begin() + 1000, std::string(TextPages::chunkBytes / 2, 'z'));
        texts.insert(texts.begin() + 2000, std::string());
        TextGathering gathering(pages);
        for (const std::string& text : texts)
            gathering.add(text);
        const auto held = gathering.take();
        ASSERT_EQ(held.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].empty()) {
                EXPECT_FALSE(held[i]);
                continue;
            }
            ASSERT_TRUE(held[i]) << i;
            ASSERT_EQ(held[i]->view(), texts[i]) << i;
            ASSERT_EQ(inUnnamedFile(held[i]->view().data()), where == folder.path()) << i;
        }
    }
}

// A text let go is wiped where it was; the texts beside it stay.
TEST(TextPagesTest, ATextLetGoIsWiped)
{
    QTemporaryDir folder;
    TextPages pages(folder.path());
    auto secret = pages.hold("a password");
    const auto next = pages.hold("next");
    const std::string_view place = secret->view();
    secret.reset();
    EXPECT_EQ(std::string(place.data(), place.size()), std::string(place.size(), '\0'));
    EXPECT_EQ(next->view(), "next");
}

// Where no file can be made, texts are held in the heap, whole.
TEST(TextPagesTest, WithoutAFolderTextsStayInTheHeap)
{
    QTemporaryDir folder;
    TextPages pages(folder.path() + "/missing");
    const auto text = pages.hold("kept anyway");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->view(), "kept anyway");
    EXPECT_FALSE(inUnnamedFile(text->view().data()));
}

}
}
