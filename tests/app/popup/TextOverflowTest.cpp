#include "app/popup/TextOverflow.h"

#include "app/cards/faces/ExcerptText.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace morvel::testing {
namespace {

TEST(TextOverflowTest, ReadsOnlyTheOpening)
{
    // 2,100 characters in one paragraph: the opening stops at 2,000, more than 40 are left out.
    EXPECT_TRUE(TextOverflow::measure(std::string(2100, 'a'), 100000, 6));
    EXPECT_FALSE(TextOverflow::measure("one line", 130, 6));
    EXPECT_FALSE(TextOverflow::measure("1\n2\n3\n4\n5\n6", 130, 6)) << "six lines fit";
    EXPECT_TRUE(TextOverflow::measure("1\n2\n3\n4\n5\n6\n7", 130, 6));
    // Blank lines are left out of the opening: 30 of them are not more than 40 characters.
    EXPECT_FALSE(TextOverflow::measure("short" + std::string(30, '\n'), 130, 6));
    // The first answer for a clip stands.
    const Uuid id = Uuid::random();
    EXPECT_FALSE(TextOverflow::exceedsCard(id, "short", 130, 6));
    EXPECT_FALSE(TextOverflow::exceedsCard(id, std::string(5000, 'x'), 130, 6));
}

// Paragraphs of about five to eight lines of words of random lengths, each judged as the card
// lays out its text: the text item of a text card (CardFace.qml), 130 wide, in its font.
TEST(TextOverflowTest, JudgesTextsAsTheCardLaysThemOut)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Morvel.Cards\n"
                      "ExcerptText { width: 130; height: 300; font.family: Fonts.ui; font.pixelSize: 12 }",
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto* card = qobject_cast<ExcerptText*>(made.get());
    ASSERT_TRUE(card) << component.errorString().toStdString();

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> wordLength(1, 11);
    std::uniform_int_distribution<std::size_t> textLength(60, 130);
    const std::string letters = "aeinorstlmwWMghbdcIOfjk.,";
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    int overflowing = 0;
    for (int n = 0; n < 60; ++n) {
        std::string text;
        const std::size_t length = textLength(random);
        while (text.size() < length) {
            if (!text.empty())
                text += ' ';
            for (int i = wordLength(random); i > 0; --i)
                text += letters[letter(random)];
        }
        card->setRuns(StyledRuns({{QString::fromStdString(text)}}));
        card->ensureLaidOut();
        const bool cardOverflows = card->lineCount() > 6;
        overflowing += cardOverflows;
        EXPECT_EQ(TextOverflow::measure(text, 130, 6), cardOverflows) << text << " (" << card->lineCount() << " lines)";
    }
    // Both sides of the limit are tried.
    EXPECT_GT(overflowing, 10);
    EXPECT_LT(overflowing, 50);
}

}
}
