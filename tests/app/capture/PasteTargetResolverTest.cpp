/*
 * Checks how the resolver sorts the place a paste would land in: a text input, just a program, no
 * target or unknown. It first picks the window, passing over our own for the one that was in front
 * before it, and then asks the focus probe about that window's process. Without trust or a window
 * the probe is not asked. Each case sets the fakes and builds a new resolver, so nothing carries
 * over.
 */
#include "tests/app/capture/CaptureFixture.h"

#include <unistd.h>

namespace morvel::testing {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PasteTargetResolverTest : public CaptureFixture {};

TEST_F(PasteTargetResolverTest, WhatHasTheFocusInTheActiveProgram)
{
    using Outcome = FocusReport::Outcome;
    // Carries the real process id of the test, since that is how the resolver knows a window as
    // ours.
    const auto ownWindow = window(0x900001, static_cast<long long>(::getpid()), "morvel", "Morvel");
    struct Case {
        const char* name;
        bool trusted;
        std::optional<WindowInfo> active;
        std::optional<WindowInfo> previousForeign;
        FocusReport report;
        PasteTargetKind kind;
        bool nothingFocused;
        bool asked;
    };
    // The first cases set a text field as the answer even where the probe must not be asked, so a
    // stray question would show as textInput. Further down, an entry counts as text input by its
    // role although it is not marked editable, a table cell counts because it is marked so, and a
    // push button has neither. A program without accessibility stays unknown, while one that
    // merely does not answer gives appOnly.
    const Case cases[] = {
        {"no trust",
         false,
         editor,
         std::nullopt,
         {Outcome::focused, "text", true},
         PasteTargetKind::unknown,
         false,
         false},
        {"no active window", true, std::nullopt, std::nullopt, {}, PasteTargetKind::noTarget, false, false},
        {"our own window, no window before it",
         true,
         ownWindow,
         std::nullopt,
         {Outcome::focused, "text", true},
         PasteTargetKind::noTarget,
         false,
         false},
        {"our own window in front of the editor",
         true,
         ownWindow,
         editor,
         {Outcome::focused, "text", true},
         PasteTargetKind::textInput,
         false,
         true},
        {"no accessibility tree",
         true,
         editor,
         std::nullopt,
         {Outcome::noAccessibility, "", false},
         PasteTargetKind::unknown,
         false,
         true},
        {"no answer in time",
         true,
         editor,
         std::nullopt,
         {Outcome::noAnswer, "", false},
         PasteTargetKind::appOnly,
         false,
         true},
        {"nothing focused",
         true,
         editor,
         std::nullopt,
         {Outcome::nothingFocused, "", false},
         PasteTargetKind::appOnly,
         true,
         true},
        {"a line field",
         true,
         editor,
         std::nullopt,
         {Outcome::focused, "entry", false},
         PasteTargetKind::textInput,
         false,
         true},
        {"a text area",
         true,
         editor,
         std::nullopt,
         {Outcome::focused, "text", true},
         PasteTargetKind::textInput,
         false,
         true},
        {"a password field",
         true,
         editor,
         std::nullopt,
         {Outcome::focused, "password text", true},
         PasteTargetKind::textInput,
         false,
         true},
        {"a combo box",
         true,
         editor,
         std::nullopt,
         {Outcome::focused, "combo box", false},
         PasteTargetKind::textInput,
         false,
         true},
        {"a terminal",
         true,
         editor,
         std::nullopt,
         {Outcome::focused, "terminal", false},
         PasteTargetKind::textInput,
         false,
         true},
        {"an editable cell",
         true,
         editor,
         std::nullopt,
         {Outcome::focused, "table cell", true},
         PasteTargetKind::textInput,
         false,
         true},
        {"a button",
         true,
         editor,
         std::nullopt,
         {Outcome::focused, "push button", false},
         PasteTargetKind::appOnly,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trust.trusted = c.trusted;
        windows.active = c.active;
        windows.previousForeign = c.previousForeign;
        focusProbe.report = c.report;
        // Emptied for each case, because the number of questions is checked below.
        focusProbe.asked.clear();
        PasteTargetResolver resolver(captureServices(), "com.velquor.morvel");
        const auto focus = resolver.focus();
        EXPECT_EQ(focus.kind, c.kind);
        EXPECT_EQ(focus.nothingFocused, c.nothingFocused);
        // Works out the expected program by the same rule: behind our own window it is the
        // previous one, if there was one. It is reported without trust too, as that needs no look
        // inside the program.
        const bool ours = c.active && c.active->pid == static_cast<long long>(::getpid());
        const auto target = ours ? c.previousForeign : c.active;
        EXPECT_EQ(focus.frontmostAppID, target ? target->appID() : std::nullopt);
        EXPECT_EQ(resolver.current(), c.kind);
        // Two questions, one from focus() and one from current(): the answer is not kept between
        // calls, so a change of focus is seen the next time. The size is asserted first because
        // the entries are read below.
        ASSERT_EQ(focusProbe.asked.size(), c.asked ? 2u : 0u);
        if (c.asked) {
            // In the case with our own window in front, this shows that the question went to the
            // editor's process and not to ours.
            EXPECT_EQ(focusProbe.asked[0].pid, editor.pid);
            // The probe gets a quarter of a second, which bounds how long a program that does not
            // answer can hold up the caller.
            EXPECT_EQ(focusProbe.asked[0].timeout, 0.25);
        }
    }
}

}
}
