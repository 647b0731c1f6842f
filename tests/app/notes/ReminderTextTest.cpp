/*
 * Checks the one-line excerpt made from a clip's text: runs of whitespace become one space,
 * trailing whitespace does not count as text left out, and a sensitive clip yields a fixed phrase.
 */
#include "app/notes/ReminderText.h"
#include "app/store/ClipItem.h"

#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

ClipItem textClip(const std::string& text)
{
    ClipItem item;
    item.content = ClipContent::makeText(text);
    return item;
}

// The excerpt ends in "…" only when some of the text is left out.
TEST(ReminderTextTest, TheExcerptMarksOnlyACut)
{
    const struct {
        const char* text;
        // Counts the kept text without the mark: at 16, all 16 characters of "call the plumber"
        // stay and "…" comes as a 17th.
        int limit;
        const char* excerpt;
    } cases[] = {
        {"call the plumber", 60, "call the plumber"},
        {"call the plumber\n", 60, "call the plumber"},  // a line copied from a terminal
        {"call the plumber \t\r\n\n", 60, "call the plumber"},
        {"line one\nline two", 60, "line one line two"},
        {"call the plumber about the leak", 16, "call the plumber…"},
        {"call the plumber\n\nabout the leak", 60, "call the plumber about the leak"},
        {"call the plumber\n\n\n\n\n\n\n\n\n\nabout the leak", 4, "call…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReminderText::excerpt(textClip(c.text), c.limit), c.excerpt) << c.text;

    // Short enough to fit whole, so only the flag can account for the replacement.
    ClipItem hidden = textClip("hunter2\n");
    hidden.isSensitive = true;
    EXPECT_EQ(ReminderText::excerpt(hidden, 60), "Clip hidden");
}

}
}
