/*
 * Checks how HotkeyManager turns the stored shortcuts into grabs and turns key presses into
 * signals. FakeKeyGrabber keeps the grabs by id and refuses the combinations put in taken, so a
 * test plays another program by filling that set before a registration. Tests that change the
 * settings run processEvents() before they look at the grabs. The last test adds HotkeyRefusals,
 * which weighs the manager's failed actions against what the defaults say was already told.
 */
#include "app/defaults/AppDefaults.h"
#include "app/shell/hotkeys/HotkeyManager.h"
#include "app/shell/hotkeys/HotkeyRefusals.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeKeyGrabber.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// The modifiers shared by the four default shortcuts and the ten digits, in KeyGrabber's flags,
// not HotkeyCombo's.
constexpr unsigned chord = KeyGrabber::ctrl | KeyGrabber::super;

// With these flags on no action is held back for want of a window, so all four shortcuts are
// grabbed.
constexpr AppWindows everyWindow{.library = true, .quickEdit = true, .jot = true, .settings = true};

// The manager comes last because it is built from keys, settings and windows, and its callback
// appends to log. The callback captures this, so the struct must stay where it was built.
struct Hotkeys {
    explicit Hotkeys(AppWindows built = everyWindow) : windows(built) {}

    AppWindows windows;
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    AppDefaults defaults{file, scheduler};
    FakeLoginItem loginItem;
    SettingsStore settings{defaults, loginItem};
    FakeKeyGrabber keys;
    QStringList log;
    HotkeyManager manager{keys, settings, windows,
                          [this](const std::function<QString()>& message) { log << message(); }};
};

TEST(HotkeyManagerTest, TheDefaultsAreGrabbedAndSummed)
{
    Hotkeys h;
    int changed = 0;
    QObject::connect(&h.manager, &HotkeyManager::hotkeyRegistrationChanged, [&] { ++changed; });
    h.manager.registerAll();
    EXPECT_EQ(h.log, (QStringList{"hotkeys registered: openPopup=Ctrl+Super+V, quickEdit=Ctrl+Super+X, "
                                  "pasteBoard=Ctrl+Super+B, library=Ctrl+Super+L"}));
    // One signal covers the whole of registerAll(), shortcuts and digits together.
    EXPECT_EQ(changed, 1);
    // Ids 1 to 4 are the actions and 10 to 19 the digits, as 10 + digit: digit 0 is id 10 on key
    // 29, digit 9 is id 19 on key 25. The key codes do not rise with the digits (id 15 has key 23,
    // id 16 has 22), so they cannot be computed from them.
    const std::map<std::uint32_t, FakeKeyGrabber::Combo> expected = {
        {1, {9, chord}},   {2, {7, chord}},   {3, {11, chord}},  {4, {37, chord}},  {10, {29, chord}},
        {11, {18, chord}}, {12, {19, chord}}, {13, {20, chord}}, {14, {21, chord}}, {15, {23, chord}},
        {16, {22, chord}}, {17, {26, chord}}, {18, {28, chord}}, {19, {25, chord}},
    };
    EXPECT_EQ(h.keys.grabs, expected);
}

TEST(HotkeyManagerTest, AHotkeyWhoseWindowIsNotBuiltIsLeftToOtherPrograms)
{
    // No window is built. The popup and the paste board do not depend on these flags, so they are
    // grabbed all the same.
    Hotkeys h(AppWindows{});
    h.manager.registerAll();
    EXPECT_EQ(h.log, (QStringList{"hotkeys registered: openPopup=Ctrl+Super+V, "
                                  "quickEdit=Ctrl+Super+X (not grabbed: no window yet), pasteBoard=Ctrl+Super+B, "
                                  "library=Ctrl+Super+L (not grabbed: no window yet)"}));
    EXPECT_TRUE(h.keys.grabs.contains(hotkeyId(HotkeyAction::openPopup)));
    EXPECT_TRUE(h.keys.grabs.contains(hotkeyId(HotkeyAction::pasteBoard)));
    EXPECT_FALSE(h.keys.grabs.contains(hotkeyId(HotkeyAction::quickEdit)));
    EXPECT_FALSE(h.keys.grabs.contains(hotkeyId(HotkeyAction::library)));
    // An action left out for want of a window is not a failure; counting it as one would blame
    // another program for a free combination.
    EXPECT_TRUE(h.manager.failedActions().empty());
    EXPECT_EQ(h.keys.grabs.size(), 12u);  // the two above and the ten digits

    // A window built later is grabbed once it is switched on.
    Hotkeys library(AppWindows{.library = true});
    library.manager.registerAll();
    EXPECT_TRUE(library.keys.grabs.contains(hotkeyId(HotkeyAction::library)));
    EXPECT_FALSE(library.keys.grabs.contains(hotkeyId(HotkeyAction::quickEdit)));
}

TEST(HotkeyManagerTest, PressesBecomeTheActionsSignals)
{
    Hotkeys h;
    h.manager.registerAll();
    QStringList heard;
    QObject::connect(&h.manager, &HotkeyManager::hotkeyPressed, [&] { heard << "open"; });
    QObject::connect(&h.manager, &HotkeyManager::quickEditPressed, [&] { heard << "edit"; });
    QObject::connect(&h.manager, &HotkeyManager::pasteBoardPressed, [&] { heard << "board"; });
    QObject::connect(&h.manager, &HotkeyManager::openLibrary, [&] { heard << "library"; });
    QObject::connect(&h.manager, &HotkeyManager::pasteHistoryDigit,
                     [&](int digit) { heard << QStringLiteral("digit %1").arg(digit); });
    // The first four codes are the default shortcuts, then come the digits 0, 1 and 9, which share
    // one signal and differ by its argument.
    for (const std::uint16_t key : {9, 7, 11, 37, 29, 18, 25})
        h.keys.press({key, chord});
    EXPECT_EQ(heard, (QStringList{"open", "edit", "board", "library", "digit 0", "digit 1", "digit 9"}));
}

TEST(HotkeyManagerTest, ATakenCombinationIsRefusedAloneUntilAFreeOneIsChosen)
{
    Hotkeys h;
    // This has to be set before registerAll(), since a refusal comes from the attempt to grab.
    h.keys.taken.insert({7, chord});
    h.manager.registerAll();
    // One refusal does not stop the rest: id 1 is grabbed, id 2 is not, and the summary still
    // lists all four actions with the refused one marked.
    EXPECT_EQ(h.manager.failedActions(), std::set<HotkeyAction>{HotkeyAction::quickEdit});
    EXPECT_EQ(h.log, (QStringList{"hotkey quickEdit Ctrl+Super+X refused (status 10)",
                                  "hotkeys registered: openPopup=Ctrl+Super+V, quickEdit=Ctrl+Super+X (REFUSED), "
                                  "pasteBoard=Ctrl+Super+B, library=Ctrl+Super+L"}));
    EXPECT_TRUE(h.keys.grabs.contains(1));
    EXPECT_FALSE(h.keys.grabs.contains(2));

    int changed = 0;
    QObject::connect(&h.manager, &HotkeyManager::hotkeyRegistrationChanged, [&] { ++changed; });
    auto chosen = h.settings.hotkeys().get();
    // The same key with Ctrl+Alt is free, because taken holds key and modifiers together and still
    // has only 7 with Ctrl+Super.
    chosen[HotkeyAction::quickEdit] = HotkeyCombo(7, HotkeyCombo::Modifier::ctrl | HotkeyCombo::Modifier::alt);
    h.settings.setHotkeys(chosen);
    QCoreApplication::processEvents();
    // The manager follows the settings by itself: no register call is made here, yet the failure
    // is cleared and id 2 is grabbed with the new combination.
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(h.manager.failedActions().empty());
    EXPECT_EQ(h.keys.grabs.at(2), (FakeKeyGrabber::Combo{7, KeyGrabber::ctrl | KeyGrabber::alt}));
}

TEST(HotkeyManagerTest, TheSameMapAgainRegistersNothing)
{
    Hotkeys h;
    h.manager.registerAll();
    // Lets anything still pending from the registration finish, so that it is not counted below.
    QCoreApplication::processEvents();
    const int calls = h.keys.grabCalls;
    h.settings.setHotkeys(h.settings.hotkeys().get());
    QCoreApplication::processEvents();
    // The number of calls is compared, not the grabs: grabbing the same combinations again would
    // leave an equal map and go unnoticed.
    EXPECT_EQ(h.keys.grabCalls, calls);
}

TEST(HotkeyManagerTest, SuspendedForRecordingThenBackOnceEach)
{
    Hotkeys h;
    h.manager.registerAll();
    h.manager.suspendForRecording();
    EXPECT_TRUE(h.keys.grabs.empty());
    // While suspended a press finds no grab and reports false; that leaves the keys free to be
    // recorded.
    EXPECT_FALSE(h.keys.press({9, chord}));
    // Suspending drops shortcuts and digits together, but they come back through two calls: 4 + 10
    // = 14 grabs.
    h.manager.registerChosenHotkeys();
    h.manager.registerDigitHotkeys();
    const int calls = h.keys.grabCalls;
    h.manager.registerDigitHotkeys();  // a second time in a row grabs nothing
    EXPECT_EQ(h.keys.grabCalls, calls);
    EXPECT_EQ(h.keys.grabs.size(), 14u);

    h.manager.unregisterAll();
    EXPECT_TRUE(h.keys.grabs.empty());
    EXPECT_FALSE(h.keys.pressed);
}

TEST(HotkeyManagerTest, ShiftAndAltReachTheGrab)
{
    // The stored flags and the grabber's flags are two separate sets, so each bit has to be
    // translated. The default shortcuts use only Ctrl and Super; a lost Shift or Alt would not
    // show in the tests of those.
    EXPECT_EQ(HotkeyManager::grabModifiers(HotkeyCombo::Modifier::shift | HotkeyCombo::Modifier::alt),
              KeyGrabber::shift | KeyGrabber::alt);
    EXPECT_EQ(HotkeyManager::grabModifiers(HotkeyCombo::Modifier::all),
              KeyGrabber::ctrl | KeyGrabber::super | KeyGrabber::alt | KeyGrabber::shift);
}

// A shortcut another program holds is told at start, naming the combination and where to pick
// another; at later starts it is not told again while it stays taken, and it is once more after it
// was grabbed in between.
TEST(HotkeyManagerTest, ATakenShortcutIsToldOnce)
{
    Hotkeys h;
    const QString where = QStringLiteral("Settings \u2192 Opening Morvel");
    // Asking also records: a refusal reported by one call is held back by the next, so each call
    // here stands for one start of the program.
    const auto tell = [&] { return HotkeyRefusals::toTell(h.manager, h.defaults, where); };
    h.manager.registerAll();
    EXPECT_FALSE(tell());

    h.keys.taken.insert({11, chord});  // Ctrl+Super+B, the paste board's
    // Unlike storing an equal map, this call tries the grabs again, which is how the refusal comes
    // to light.
    h.manager.registerChosenHotkeys();
    auto notice = tell();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message.title, "A shortcut is taken");
    EXPECT_EQ(QString::fromStdString(notice->message.body),
              QStringLiteral("Ctrl+Super+B (Paste Board) won't reach Morvel: another app is already using it. Pick "
                             "another in Settings \u2192 Opening Morvel."));
    EXPECT_EQ(notice->line, QStringLiteral("Ctrl+Super+B taken by another app: Settings \u2192 Opening Morvel"));
    h.manager.registerChosenHotkeys();  // the next start
    EXPECT_FALSE(tell());

    // Another one taken as well: only that one is new.
    h.keys.taken.insert({9, chord});
    h.manager.registerChosenHotkeys();
    notice = tell();
    ASSERT_TRUE(notice);
    // "won't reach" directly after the first name shows that the paste board, still taken but
    // already told, is left out.
    EXPECT_TRUE(QString::fromStdString(notice->message.body).startsWith("Ctrl+Super+V (Open Morvel) won't reach"));

    // Both free for a while, then taken again: both are told, together.
    h.keys.taken.clear();
    h.manager.registerChosenHotkeys();
    // With nothing refused there is nothing to tell, and the remembered key is gone from the
    // defaults. That makes a later refusal of the same shortcut new again.
    EXPECT_FALSE(tell());
    EXPECT_FALSE(h.defaults.contains(HotkeyRefusals::toldKey));
    h.keys.taken = {{11, chord}, {9, chord}};
    h.manager.registerChosenHotkeys();
    notice = tell();
    ASSERT_TRUE(notice);
    // Two refusals share one notice, with title and sentence in the plural.
    EXPECT_EQ(notice->message.title, "Shortcuts are taken");
    EXPECT_EQ(QString::fromStdString(notice->message.body),
              QStringLiteral("Ctrl+Super+V (Open Morvel) and Ctrl+Super+B (Paste Board) won't reach Morvel: other "
                             "apps are already using them. Pick others in Settings \u2192 Opening Morvel."));
}

}
}
