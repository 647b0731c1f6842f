/*
 * From flags saying what a copy offers, the rule lists the forms to try, best first: SVG, SVG as
 * text, files, rich text, picture, plain text. Forms that were not offered are left out, so the
 * list may be empty. Rich text counts only when there is text beside it, and worthReading applies
 * the same condition to a single form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/capture/KeptForm.h"

using namespace morvel;

namespace {
using Forms = std::vector<KeptForm>;
// Flags not named in an initializer stay off, so each row states only what was offered.
constexpr CopyFacts textOnly{.text = true};
}

TEST(KeptFormRuleTest, CandidatesInTheOrderTheCaptureKeepsThem)
{
    struct Case {
        std::string name;
        CopyFacts facts;
        Forms forms;
    };
    // Blank text is expressed by leaving text off, which is why the second row, with rich alone,
    // has no candidates. The picture then wins in the last row, although rich text would normally
    // precede it.
    const std::vector<Case> cases{
        {"nothing offered", {}, {}},
        {"blank text only", {.rich = true}, {}},
        {"plain text", textOnly, {KeptForm::plainText}},
        {"an SVG form wins over everything",
         {.svg = true, .svgText = true, .files = true, .rich = true, .text = true, .picture = true},
         {KeptForm::svg, KeptForm::svgText, KeptForm::files, KeptForm::richText, KeptForm::picture,
          KeptForm::plainText}},
        {"text that is SVG before files",
         {.svgText = true, .files = true, .text = true},
         {KeptForm::svgText, KeptForm::files, KeptForm::plainText}},
        {"files before a picture", {.files = true, .picture = true}, {KeptForm::files, KeptForm::picture}},
        {"rich text beats the picture a word processor adds",
         {.rich = true, .text = true, .picture = true},
         {KeptForm::richText, KeptForm::picture, KeptForm::plainText}},
        {"a picture beats its plain caption",
         {.text = true, .picture = true},
         {KeptForm::picture, KeptForm::plainText}},
        {"rich forms without text keep the picture", {.rich = true, .picture = true}, {KeptForm::picture}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeptFormRule::candidates(c.facts), c.forms);
    }
}

TEST(KeptFormRuleTest, RichFormsAreReadOnlyBesideText)
{
    EXPECT_FALSE(KeptFormRule::worthReading(KeptForm::richText, {.rich = true, .picture = true}));
    EXPECT_TRUE(KeptFormRule::worthReading(KeptForm::richText, textOnly));
    // Even with no flags set the other forms are worth reading: only rich text depends on the
    // facts, and whether a form was offered is left to candidates.
    for (const KeptForm form : KeptFormRule::preference) {
        if (form != KeptForm::richText) {
            EXPECT_TRUE(KeptFormRule::worthReading(form, {}));
        }
    }
}
