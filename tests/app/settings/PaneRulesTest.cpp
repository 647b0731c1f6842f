/*
 * Checks the rules and texts behind the settings panes by calling their models directly, without
 * opening a window. Tests that need state build a Store, an in-memory settings stack, and pass its
 * services to a pane or to the whole view. They then work the setters and read back either the
 * pane's texts or the settings underneath. Some write to the settings directly, so the pane has to
 * follow a change it did not make itself. Callbacks go into the services before the pane or view
 * is built from them.
 */
#include "app/defaults/AppDefaults.h"
#include "app/settings/AppearancePane.h"
#include "app/settings/GeneralPane.h"
#include "app/settings/JotPane.h"
#include "app/settings/MatColorPanel.h"
#include "app/settings/OpeningPane.h"
#include "app/settings/PinboardsPane.h"
#include "app/settings/PrivacyPane.h"
#include "app/settings/SettingsView.h"
#include "app/shell/SettingsStore.h"
#include "core/cards/CuttingBoardMat.h"
#include "core/hover/ZonePlacement.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using nlohmann::json;

struct Store {
    explicit Store(json stored = json::object())
        : file(std::move(stored))
        , defaults(file, scheduler)
        , settings(defaults, loginItem)
    {
    }
    // The services refer to this Store's own settings, so the Store has to outlive every pane made
    // from them; the tests declare it first for that reason.
    SettingsServices services() { return SettingsServices{.settings = settings, .clock = scheduler.clock()}; }

    // Declaration order matters: members are built from top to bottom, and defaults needs file and
    // scheduler, while settings needs defaults and loginItem. Destruction runs in reverse, so
    // nothing loses what it was built on.
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    FakeLoginItem loginItem;
    AppDefaults defaults;
    SettingsStore settings;
};

TEST(PaneRulesTest, ValueTexts)
{
    // 1.25 is exact in binary, so one decimal place is a true tie; the expected text goes down to
    // 1.2, not up to 1.3. A whole number drops its decimals.
    EXPECT_EQ(GeneralPane::paceText(1.25), QStringLiteral("1.2\u00D7"));
    EXPECT_EQ(GeneralPane::paceText(3.0), QStringLiteral("3\u00D7"));
    // No value means not measured yet, which is shown as an ellipsis and not as zero bytes.
    EXPECT_EQ(GeneralPane::usageText(std::nullopt), QStringLiteral("\u2026"));
    EXPECT_EQ(GeneralPane::usageText(1), QStringLiteral("1 byte"));
    EXPECT_EQ(OpeningPane::secondsText(0.0), QStringLiteral("0.00 s"));
    EXPECT_EQ(OpeningPane::secondsText(1.5), QStringLiteral("1.50 s"));

    Store s;
    MatColorPanel colours;
    AppearancePane appearance(s.services(), colours);
    EXPECT_EQ(appearance.matHex(), QStringLiteral("#14453C"));
    EXPECT_EQ(appearance.gridText(), QStringLiteral("35%"));
    EXPECT_FALSE(appearance.canResetMat());
    // The grid is shown as a whole percentage: 0.004 is 0.4%, which rounds to nothing and reads
    // Off, while 0.005 is 0.5% and rounds up to 1%.
    for (const auto& [grid, text] : {std::pair{0.004, "Off"}, std::pair{0.005, "1%"}, std::pair{1.0, "100%"}}) {
        appearance.setGridIntensity(grid);
        EXPECT_EQ(appearance.gridText(), QString::fromUtf8(text)) << grid;
    }
    // The loop leaves the grid at 1.0 instead of the standard 35%, and that alone is enough to
    // offer a reset.
    EXPECT_TRUE(appearance.canResetMat());
    appearance.takeMatColour(Qt::white);
    EXPECT_EQ(s.settings.cuttingBoardMat().get().gridIntensity, 1.0);  // a colour keeps the grid
    EXPECT_TRUE(appearance.matFootnote().startsWith("On a pale mat"));
    appearance.resetMat();
    EXPECT_EQ(s.settings.cuttingBoardMat().get(), CuttingBoardMat::standard);
}

// Each sidebar row shows its own line icon, drawn; a name missing from the symbol table would fall
// back to the same circle as another.
TEST(PaneRulesTest, SidebarIconsAreDrawn)
{
    Store s;
    MatColorPanel colours;
    SettingsView view(s.services(), colours);
    QSet<QString> pictures;
    for (const QVariant& row : view.sections()) {
        const QString icon = row.toMap().value("icon").toString();
        EXPECT_TRUE(icon.startsWith("data:image/png;base64,")) << row.toMap().value("name").toString().toStdString();
        pictures.insert(icon);
    }
    // Equal pictures collapse in the set, so the sizes match only if no two rows share an icon.
    EXPECT_EQ(pictures.size(), view.sections().size());
}

TEST(PaneRulesTest, HistoryTextFollowsTheSwitch)
{
    Store s;
    GeneralPane general(s.services(), nullptr);
    EXPECT_EQ(general.historyText(), QStringLiteral("Keep last 50 items"));
    general.setHistoryUnlimited(true);
    EXPECT_EQ(general.historyText(), QStringLiteral("Keep unlimited items"));
    EXPECT_EQ(general.totalUsage(), QStringLiteral("\u2026"));  // no store: nothing measured
}

TEST(PaneRulesTest, OpeningResetAndShortcuts)
{
    Store s;
    OpeningPane opening(s.services());
    // The width snaps to a step, so 401 reads back as 400 px below.
    opening.setWidth(401);
    s.settings.setNotchPlacement(ZonePlacement::bothSides);
    EXPECT_EQ(opening.widthLabel(), QStringLiteral("How wide the middle spot is"));
    EXPECT_EQ(opening.widthText(), QStringLiteral("400 px"));
    opening.resetToRecommended();
    EXPECT_EQ(opening.width(), 220);
    EXPECT_EQ(opening.height(), 24);
    EXPECT_EQ(opening.delay(), 0.35);
    EXPECT_FALSE(opening.besideNotch());

    EXPECT_FALSE(opening.shortcutsChanged());
    // This is a copy: changing a key code in it has no effect until setHotkeys stores the whole
    // map again.
    auto hotkeys = s.settings.hotkeys().get();
    hotkeys.begin()->second.keyCode += 1;
    s.settings.setHotkeys(hotkeys);
    EXPECT_TRUE(opening.shortcutsChanged());
    opening.putShortcutsBack();
    EXPECT_FALSE(opening.shortcutsChanged());
}

// A new size or rest time flashes the real spot, from wherever it came; a reset that changes
// nothing flashes nothing.
TEST(PaneRulesTest, OpeningFlashesTheZoneOnARealChange)
{
    Store s;
    int flashes = 0;
    SettingsServices services = s.services();
    services.flashHoverZones = [&flashes] { ++flashes; };
    OpeningPane opening(services);
    // Flashes are counted only after pending events have run, so each check settles first.
    const auto settle = [] { QCoreApplication::processEvents(); };
    // A fresh store already holds the recommended values, so this reset changes nothing.
    opening.resetToRecommended();
    settle();
    EXPECT_EQ(flashes, 0);
    opening.setWidth(300);
    settle();
    EXPECT_EQ(flashes, 1);
    opening.setWidth(300);
    // The width was already 300, so only this delay, written past the pane, is a real change: the
    // count goes from 1 to 2.
    s.settings.setNotchHoverDelay(0.5);
    settle();
    EXPECT_EQ(flashes, 2);
    opening.resetToRecommended();
    settle();
    // The reset changes both width (300 to 220) and delay (0.5 to 0.35); the test leaves open
    // whether that makes one flash or more.
    EXPECT_GE(flashes, 3);
}

TEST(PaneRulesTest, IgnoredPrograms)
{
    Store s;
    SettingsServices services = s.services();
    services.openWindows = [] {
        std::vector<ListedWindow> windows;
        const auto add = [&](const char* name, long long pid, std::int64_t layer = 0) {
            ListedWindow window;
            window.info.pid = pid;
            window.info.appName = QString::fromUtf8(name);
            window.layer = layer;
            windows.push_back(window);
        };
        // The list mixes the awkward cases: Xterm twice, an accented name in decomposed and
        // composed form that must merge into the composed one, and an empty name that must vanish.
        int pid = 100;
        for (const char* name :
             {"mousepad", "Xterm", "notes", "Notes", "e\u0301cho", "\u00E9cho", "firefox", "Xterm", ""})
            add(name, ++pid);
        add("Panel", ++pid, 1);                             // the desktop's own, not a program's window
        add("Morvel", QCoreApplication::applicationPid());  // the settings window itself
        return windows;
    };
    PrivacyPane privacy(services);
    // Surrounding blanks are trimmed before storing, so this becomes "Notes"; a name of blanks
    // alone trims to nothing and cannot be added.
    privacy.setNewAppName("  Notes\t");
    EXPECT_TRUE(privacy.canAdd());
    privacy.addTyped();
    EXPECT_EQ(privacy.newAppName(), QString());
    privacy.setNewAppName("Notes");
    privacy.addTyped();  // listed already: nothing added, the field still empties
    EXPECT_EQ(privacy.newAppName(), QString());
    privacy.addExcluded("notes");  // letter case makes another entry
    EXPECT_EQ(s.settings.excludedApps().get(), (QStringList{"Notes", "notes"}));
    privacy.setNewAppName(" \t ");
    EXPECT_FALSE(privacy.canAdd());

    // Listed programs are left out; the rest once each, by code point.
    EXPECT_EQ(privacy.runningAppNames(), (QStringList{"Xterm", "firefox", "mousepad", "\u00E9cho"}));

    // Removal matches letter case exactly as adding does, so "notes" stays.
    privacy.removeExcluded("Notes");
    EXPECT_EQ(s.settings.excludedApps().get(), QStringList{"notes"});
}

// The Sync pane's model reads the sync key from the Secret Service (which can start the keyring):
// it is made the first time the pane is shown, not with the window, and only once.
TEST(PaneRulesTest, SyncPaneIsMadeWhenFirstShown)
{
    Store s;
    SettingsServices services = s.services();
    int made = 0;
    // Lives on the stack and is declared before the view, so it outlasts it. The factory ignores
    // the parent it is offered, because a QObject parent would delete this object.
    QObject syncModel;
    services.makeSyncPane = [&](QObject*) -> QObject* {
        ++made;
        return &syncModel;
    };
    services.syncListed = [] { return true; };
    MatColorPanel colours;
    SettingsView view(services, colours);
    EXPECT_EQ(made, 0);
    QStringList names;
    for (const QVariant& row : view.sections())
        names << row.toMap().value("name").toString();
    EXPECT_TRUE(names.contains("icloud"));
    view.setSection("icloud");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(view.pane(), &syncModel);
    // Leaving the pane and coming back must reuse the first model.
    view.setSection("general");
    view.setSection("icloud");
    EXPECT_EQ(made, 1);
}

TEST(PaneRulesTest, PinboardDrops)
{
    const std::vector<std::string> boards{"A", "B", "C"};
    using Order = std::optional<std::vector<std::string>>;
    // The dragged board is taken out and put back just before its target: without A the list is B,
    // C, and A goes in ahead of C.
    EXPECT_EQ(PinboardsPane::droppedOrder(boards, "A", "C"), (Order{{"B", "A", "C"}}));
    EXPECT_EQ(PinboardsPane::droppedOrder(boards, "C", "A"), (Order{{"C", "A", "B"}}));
    // B already stands before C, so the same order comes back, unlike a drop on itself or of
    // unknown text, which gives no order.
    EXPECT_EQ(PinboardsPane::droppedOrder(boards, "B", "C"), (Order{{"A", "B", "C"}}));
    EXPECT_EQ(PinboardsPane::droppedOrder(boards, "A", "A"), std::nullopt);
    EXPECT_EQ(PinboardsPane::droppedOrder(boards, "some text", "A"), std::nullopt);
}

TEST(PaneRulesTest, JotKeepsCategoriesItDoesNotOffer)
{
    // Starts from file and image: adding link and removing image must leave file untouched, giving
    // link and file.
    Store s(json{{"morvel.settings.jotCategories", json::array({"file", "image"})}});
    JotPane jot(s.services());
    jot.setCategory(1, true);   // links
    jot.setCategory(3, false);  // images
    EXPECT_EQ(s.settings.jotCategories().get(), (std::set<ClipCategory>{ClipCategory::link, ClipCategory::file}));
    EXPECT_EQ(jot.holdText(), QStringLiteral("5s"));
    jot.setCorner(5);
    EXPECT_TRUE(jot.customCorner());
    jot.resetCorner();
    EXPECT_EQ(jot.corner(), 1);
}

}
}
