/*
 * Takes the new-pinboard field through its life: start() opens it, the next scheduler turn focuses
 * it, and commit() or a lost focus closes it. The tests check the store's pinboards and the search
 * filters afterwards.
 */
#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class NewPinboardModelTest : public PopupFixture {};

TEST_F(NewPinboardModelTest, TheNewPinboardChip)
{
    open();
    add("one");
    store->createPinboard("Work");
    auto& popup = makeView();
    // The rows run in order on one store, so each list includes what earlier rows created. Names
    // are trimmed and compared by case: "Work" again only selects the existing pinboard, "work"
    // adds another, and a blank name adds none.
    struct Case {
        const char* typed;
        std::vector<std::string> pinboards;
        std::optional<std::string> selected;
    } cases[] = {
        {"  Home  ", {"Work", "Home"}, "Home"},
        {"Work", {"Work", "Home"}, "Work"},
        {"work", {"Work", "Home", "work"}, "work"},
        {"   ", {"Work", "Home", "work"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Back to the defaults, so the blank name is not judged with the pinboard of the row
        // before still selected.
        popup.resetToDefaults();
        popup.newPinboard()->start();
        EXPECT_TRUE(popup.newPinboard()->adding());
        scheduler.runDue();
        EXPECT_TRUE(popup.newPinboard()->focused()) << "the field takes the typing on the next turn";
        popup.newPinboard()->setName(QString::fromUtf8(c.typed));
        popup.newPinboard()->commit();
        EXPECT_EQ(store->pinboards(), c.pinboards);
        EXPECT_EQ(popup.search()->selectedPinboard(), c.selected);
        EXPECT_FALSE(popup.newPinboard()->adding());
        EXPECT_TRUE(popup.newPinboard()->name().isEmpty());
        EXPECT_TRUE(popup.search()->searchFocused());
    }

    // Losing the keyboard abandons the field, as Escape does.
    popup.newPinboard()->start();
    scheduler.runDue();
    popup.newPinboard()->setName(QStringLiteral("Lost"));
    popup.newPinboard()->setFocused(false);
    EXPECT_FALSE(popup.newPinboard()->adding());
    EXPECT_TRUE(popup.newPinboard()->name().isEmpty());

    // Creating a pinboard with the Reminders filter on keeps the filter on.
    const Instant now = scheduler.clock().now();
    // A clip with a reminder due in 60 s gives the Reminders filter something to show.
    store->setReminder(ClipReminder(now + 60, std::nullopt, now), store->items().front().id);
    popup.pills()->remindersPillClicked();
    popup.newPinboard()->start();
    popup.newPinboard()->setName(QStringLiteral("Later"));
    popup.newPinboard()->commit();
    EXPECT_TRUE(popup.search()->showingReminders());
    EXPECT_EQ(popup.search()->selectedPinboard(), std::string("Later"));
}

}
}
