/*
 * Checks when the paste keystroke goes out after a clip is picked, and which keys it uses.
 * pasteWhenReady() asks for the target window, waits for it, for the popup to give up the keyboard
 * and for held modifiers, then sends the chord; pasteIntoFrontmostApp() sends after a given delay.
 * The fake windows, keys and modifiers share one fake clock, so the waits run at once and their
 * times can be compared. The callback has to run once whether or not a keystroke was sent.
 */
#include "tests/app/capture/CaptureFixture.h"

#include "core/hotkeys/HotkeyCombo.h"

namespace morvel::testing {
namespace {

using Modifier = HotkeyCombo::Modifier;

class PasteSimulatorTest : public CaptureFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as preparePasting() builds on what it sets up.
        CaptureFixture::SetUp();
        preparePasting();
    }

    // Runs the clock until nothing is left; the times are relative to `start`.
    void settle() { scheduler.advance(20); }
};

// After a pick: when the keystroke goes, and what is logged, by who is in front, whether the popup
// holds the keyboard, and which modifiers the user holds.
TEST_F(PasteSimulatorTest, PasteWhenReadyWaitsForTheTargetTheKeyboardAndTheModifiers)
{
    const WindowInfo popup = window(0x900001, 999, "morvel", "Morvel");
    struct Case {
        const char* name;
        std::optional<WindowInfo> activeAtStart;
        bool activationIgnored;
        double popupHoldsUntil;  // seconds after the call; 0: never
        double modifiersHeldUntil;
        std::uint64_t held;
        double sentAt;  // -1: nothing sent
        std::vector<std::string> lines;
    };
    // The sent times share a pause of 50 ms: a popup that lets go at 0.2 gives 0.25. With
    // modifiers, the wait for them starts after that pause and a second one follows: 50 + 555 + 50
    // = 655 ms, and 50 + 8010 + 50 = 8110 ms.
    const Case cases[] = {
        {"target in front at once", editor, false, 0, 0, 0, 0.05, {"paste: sent 50 ms after the clip was picked"}},
        {"the popup holds the keyboard a moment",
         popup,
         false,
         0.2,
         0,
         0,
         0.25,
         {"paste: sent 250 ms after the clip was picked"}},
        {"the target never comes to the front",
         popup,
         true,
         0,
         0,
         0,
         0.45,
         {"paste: sent 450 ms after the clip was picked"}},
        {"Super held from the hotkey",
         editor,
         false,
         0,
         0.6,
         Modifier::super,
         0.655,
         {"paste: held modifiers let go after 555 ms", "paste: sent 655 ms after the clip was picked"}},
        {"keys held for ever do not block the paste",
         editor,
         false,
         0,
         100,
         Modifier::ctrl | Modifier::alt,
         8.1,
         {"paste: held modifiers let go after 8010 ms", "paste: sent 8110 ms after the clip was picked"}},
        {"the popup opened again before the chord went",
         editor,
         false,
         100,
         0,
         0,
         -1,
         {"paste: not sent, the popup has the keyboard again"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        captureLines.clear();
        keys.presses.clear();
        windows.active = c.activeAtStart;
        windows.activationIgnored = c.activationIgnored;
        popupHoldsKeyboard = c.popupHoldsUntil > 0;
        modifiers.held = c.held;
        const double start = scheduler.clock().now();
        if (c.popupHoldsUntil > 0)
            scheduler.schedule(c.popupHoldsUntil, [this] { popupHoldsKeyboard = false; });
        // A timer of 100 seconds cannot disturb a later case. Each case takes 20 seconds, so the
        // one set at 80 is due at 180, and the test is over at 120.
        if (c.modifiersHeldUntil > 0)
            scheduler.schedule(c.modifiersHeldUntil, [this] { modifiers.held = 0; });
        int thens = 0;
        simulator->pasteWhenReady(editor, start, [&thens] { ++thens; });
        settle();
        // Holds for the case that sends nothing too, so a caller can rely on being called back.
        EXPECT_EQ(thens, 1);
        // The target is asked to come forward even when it is in front from the start, as in the
        // first case.
        EXPECT_EQ(windows.activations.back(), editor);
        EXPECT_EQ(captureLines, c.lines);
        if (c.sentAt < 0) {
            EXPECT_TRUE(keys.presses.empty());
            continue;
        }
        ASSERT_EQ(keys.presses.size(), 1u);
        EXPECT_EQ(keys.presses[0].keyCode, 9);
        EXPECT_EQ(keys.presses[0].modifiers, Modifier::ctrl);
        // The allowance covers one short step of waiting: the keys held for ever give 8.11 against
        // the 8.1 in the table.
        EXPECT_NEAR(keys.presses[0].at - start, c.sentAt, 0.0101);
    }
}

TEST_F(PasteSimulatorTest, RefusalsPasteNothingAndStillRunThenOnce)
{
    int thens = 0;
    popupVisible = true;
    simulator->pasteWhenReady(editor, 0, [&thens] { ++thens; });
    // Set back before the clock runs, so the refusal has to be made inside the call itself.
    popupVisible = false;
    trust.trusted = false;
    simulator->pasteWhenReady(editor, 0, [&thens] { ++thens; });
    simulator->pasteIntoFrontmostApp(editor, 0.1, [&thens] { ++thens; });
    settle();
    EXPECT_EQ(thens, 3);
    EXPECT_TRUE(keys.presses.empty());
    // One toast for each of the two calls without trust; the one with the popup showing is refused
    // silently.
    EXPECT_EQ(toasts.size(), 2u);
}

TEST_F(PasteSimulatorTest, IntoTheFrontmostAppAfterItsDelayWithTheChordItsProgramTakes)
{
    struct Case {
        const char* wmClass;
        std::uint16_t key;
        std::uint64_t modifiers;
        bool primary;
    };
    // The terminal needs Shift added to the usual chord. XTerm pastes from the primary selection,
    // so there the clip's text has to be put in that selection as well.
    const Case cases[] = {
        {"gedit", 9, Modifier::ctrl, false},
        {"gnome-terminal-server", 9, Modifier::ctrl | Modifier::shift, false},
        {"XTerm", 114, Modifier::shift, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wmClass);
        keys.presses.clear();
        // Emptied so that the text found afterwards was put there by this case.
        memoryClipboard.primaryText.clear();
        addText(std::string("for ") + c.wmClass);
        ASSERT_TRUE(store->writeToClipboard(store->items().front(), false, false));
        windows.active = window(0x500001, 55, c.wmClass, c.wmClass);
        const double start = scheduler.clock().now();
        // No target is named, so the active window is used and activated. The callback may be
        // null.
        simulator->pasteIntoFrontmostApp(std::nullopt, 0.1, nullptr);
        settle();
        ASSERT_EQ(keys.presses.size(), 1u);
        EXPECT_EQ(keys.presses[0].keyCode, c.key);
        EXPECT_EQ(keys.presses[0].modifiers, c.modifiers);
        // The given delay is the whole wait; the 50 ms pauses of pasteWhenReady() are not added.
        EXPECT_NEAR(keys.presses[0].at - start, 0.1, 1e-9);
        EXPECT_EQ(windows.activations.back().wmClassInstance, QString::fromLatin1(c.wmClass));
        EXPECT_EQ(memoryClipboard.primaryText.toStdString(), c.primary ? std::string("for ") + c.wmClass : "");
    }
}

}
}
