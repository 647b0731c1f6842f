/*
 * Tests the popup's row of pills: which ones show and in what order, what a click selects, how
 * press and hold rearranges them, and what their menus do. A test fills the store, builds a view
 * on it, sends pill events and then reads back the pill model, the search selection or the store.
 * The helpers read the fixture's view, so makeView comes before them. Time is moved by the
 * scheduler, so the hold and reminder limits can be met exactly.
 */
#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class CategoryStripModelTest : public PopupFixture {
protected:
    // The pill model does not hold the All pill, so its label is put in front here to give the
    // whole row.
    std::vector<std::string> labels() const
    {
        std::vector<std::string> result{"All"};
        for (const auto& pill : view->pills()->pillModel()->pills())
            result.push_back(pill.label.toStdString());
        return result;
    }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> result;
        for (const auto& pill : view->pills()->pillModel()->pills())
            result.push_back(pill.key);
        return result;
    }
    const PillStripModel::Pill& pill(const std::string& key) const
    {
        for (const auto& each : view->pills()->pillModel()->pills())
            if (each.key == key)
                return each;
        throw std::runtime_error("no pill " + key);
    }
    // Lays the pills out 60 wide, 6 apart, as the strip would report them.
    void layOut()
    {
        // Left edges fall at 50, 116, 182 and so on, 66 being 60 of width and 6 of gap. The frames
        // fit the order at the time of the call, so after a reorder this has to run again before
        // the next drag.
        double x = 50;
        for (const auto& key : keys()) {
            view->pills()->reportPillFrame(QString::fromStdString(key), x, 4, 60, 28);
            x += 66;
        }
    }
    double centre(const std::string& key) const
    {
        // Worked out from the current order, not from the reported frames, so the two agree only
        // while the order is the one last laid out. The third pill gives 50 + 132 + 30 = 212.
        const auto all = keys();
        return 50 + 66 * static_cast<double>(std::find(all.begin(), all.end(), key) - all.begin()) + 30;
    }
    // A press on a pill that moves by dx within one gesture.
    void press(const std::string& key, double dx)
    {
        const double start = centre(key);
        view->pills()->pillPressChanged(QString::fromStdString(key), start + dx, start, dx, 0);
    }
};

TEST_F(CategoryStripModelTest, TheRowOfPills)
{
    open();
    const Uuid link = add("https://example.com");
    addImage();
    const Instant now = scheduler.clock().now();
    store->setReminder(ClipReminder(now + 600, std::nullopt, now), link);
    store->createPinboard("Work");
    auto& popup = makeView();
    EXPECT_EQ(labels(), (std::vector<std::string>{"All", "Reminders", "Links", "Images", "Work"}));
    EXPECT_EQ(pill("pinboard:Work").count, 0);
    EXPECT_EQ(pill("reminders").icon, QStringLiteral("alarm"));

    // A saved order stays as saved; a category it does not name goes after the last category.
    store->setStripOrder({"pinboard:Work", "category:image", "reminders"});
    // Links is the category the saved order leaves out, so it goes behind Images and not to the
    // end of the row, where Reminders now stands.
    EXPECT_EQ(labels(), (std::vector<std::string>{"All", "Work", "Images", "Links", "Reminders"}));
    add("#123456");
    // The new text counts as a colour and brings its own pill, which goes behind Links, now the
    // last category.
    EXPECT_EQ(labels(), (std::vector<std::string>{"All", "Work", "Images", "Links", "Colors", "Reminders"}));

    // The overdue mark follows the clock.
    scheduler.advance(600);
    // The reminder was set for now + 600, so it is overdue at the very moment it falls due.
    // Nothing in the store changes in between: the clock alone has to refresh the pill.
    EXPECT_EQ(pill("reminders").icon, QStringLiteral("alarm.fill"));
    EXPECT_EQ(pill("reminders").dot, QStringLiteral("orange"));

    // A routed pinboard wears the red dot.
    store->setCaptureRoute(std::string("Work"));
    EXPECT_EQ(pill("pinboard:Work").dot, QStringLiteral("red"));
    EXPECT_EQ(popup.banners()->routingPinboard(), QStringLiteral("Work"));
}

// The Reminders pill comes with the first reminder set while the popup is open, and goes with
// the last one.
TEST_F(CategoryStripModelTest, TheRemindersPillFollowsTheReminders)
{
    open();
    const Uuid clip = add("call back");
    auto& popup = makeView();
    EXPECT_EQ(labels(), (std::vector<std::string>{"All", "Text"}));
    const Instant now = scheduler.clock().now();
    store->setReminder(ClipReminder(now + 600, std::nullopt, now), clip);
    EXPECT_EQ(labels(), (std::vector<std::string>{"All", "Reminders", "Text"}));
    store->setReminder(std::nullopt, clip);
    EXPECT_EQ(labels(), (std::vector<std::string>{"All", "Text"}));
    (void)popup;
}

TEST_F(CategoryStripModelTest, SelectionRules)
{
    open();
    const Uuid link = add("https://example.com");
    add("text");
    store->setPinboard(std::string("Work"), link);
    const Instant now = scheduler.clock().now();
    store->setReminder(ClipReminder(now + 600, std::nullopt, now), link);
    auto& popup = makeView();
    // Joins category, pinboard and reminders so that each step checks all three: link/Work/- is
    // the link category together with the Work pinboard, reminders off.
    const auto state = [&] {
        std::string s = std::string(ClipCategories::toString(popup.search()->selectedCategory()));
        s += popup.search()->selectedPinboard() ? "/" + *popup.search()->selectedPinboard() : "/-";
        s += popup.search()->showingReminders() ? "/R" : "/-";
        return s;
    };
    // The steps run on one popup, so each starts from what the one before it left. A second click
    // on a selected category or pinboard takes it off again. A pinboard keeps the category beside
    // it, while Reminders clears both, and turning it off leads to all, not back to link.
    struct Step {
        const char* click;
        const char* after;
    } steps[] = {
        {"category:link", "link/-/-"},    {"category:link", "all/-/-"},     {"", "all/-/-"},
        {"category:link", "link/-/-"},    {"pinboard:Work", "link/Work/-"}, {"pinboard:Work", "link/-/-"},
        {"pinboard:Work", "link/Work/-"}, {"reminders", "all/-/R"},         {"reminders", "all/-/-"},
        {"category:text", "text/-/-"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.click);
        popup.pills()->pillClicked(QString::fromUtf8(step.click));
        EXPECT_EQ(state(), step.after);
    }
    EXPECT_TRUE(pill("category:text").isOn);
    EXPECT_FALSE(popup.pills()->allIsOn());
}

TEST_F(CategoryStripModelTest, ArrangingByPressAndHold)
{
    open();
    add("https://example.com");
    addImage();
    add("text");
    store->createPinboard("Work");
    auto& popup = makeView();
    layOut();
    EXPECT_EQ(keys(), (std::vector<std::string>{"category:link", "category:image", "category:text", "pinboard:Work"}));

    // A click: released before 0.4 s, moved less than 3 pt.
    press("category:link", 1);
    scheduler.advance(0.2);
    popup.pills()->pillPressEnded();
    popup.pills()->pillClicked(QStringLiteral("category:link"));
    // Well past 0.4 s, so a hold timer that outlived the release would start the mode here.
    scheduler.advance(1);
    EXPECT_FALSE(popup.pills()->arrangingPills());
    EXPECT_EQ(popup.search()->selectedCategory(), ClipCategory::link);

    // Moving more than 3 pt within the first 0.4 s never starts the mode.
    press("category:image", 4);
    scheduler.advance(1);
    EXPECT_FALSE(popup.pills()->arrangingPills());
    popup.pills()->pillPressEnded();

    // Held 0.4 s: the mode starts; releasing without moving keeps it and selects nothing.
    press("category:text", 0);
    scheduler.advance(0.4);
    EXPECT_TRUE(popup.pills()->arrangingPills());
    const double since = popup.pills()->arrangingSince();
    popup.pills()->pillPressEnded();
    // The click that follows the release is sent as well; it has to be swallowed, so the selection
    // stays on link from the first click.
    popup.pills()->pillClicked(QStringLiteral("category:text"));
    EXPECT_EQ(popup.search()->selectedCategory(), ClipCategory::link);
    EXPECT_TRUE(popup.pills()->arrangingPills());

    // Holding again while arranging does not restart the wobble clock.
    press("category:text", 0);
    // A whole second passes, so a wobble clock started again by this hold would show a different
    // time.
    scheduler.advance(1);
    EXPECT_EQ(popup.pills()->arrangingSince(), since);
    popup.pills()->pillPressEnded();

    // The third pill dragged left past the centre of the first goes first, and is saved on release.
    const double start = centre("category:text");
    popup.pills()->pillPressChanged(QStringLiteral("category:text"), start - 20, start, -20, 0);
    EXPECT_EQ(popup.pills()->draggingPill(), std::string("category:text"));
    // The pointer goes to 75, a shift of -137 from the start at 212. That is left of the centres
    // of link (80) and image (146), so the pill passes both.
    popup.pills()->pillPressChanged(QStringLiteral("category:text"), centre("category:link") - 5, start,
                                    centre("category:link") - 5 - start, 0);
    EXPECT_EQ(keys(), (std::vector<std::string>{"category:text", "category:link", "category:image", "pinboard:Work"}));
    EXPECT_TRUE(store->stripOrder().empty()) << "saved only on release";
    popup.pills()->pillPressEnded();
    EXPECT_EQ(store->stripOrder(),
              (std::vector<std::string>{"category:text", "category:link", "category:image", "pinboard:Work"}));
    EXPECT_EQ(store->pinboards(), std::vector<std::string>{"Work"});
    popup.pills()->pillClicked(QStringLiteral("category:image"));
    EXPECT_EQ(popup.search()->selectedCategory(), ClipCategory::link) << "clicks are ignored while arranging";

    // Escape while dragging saves; closing the popup while dragging saves nothing.
    layOut();
    // The row is now text, link, image, Work, hence the new layout. The image pill goes from 212
    // to 132, left of link's centre at 146 but right of text's at 80, so it lands between them.
    const double image = centre("category:image");
    popup.pills()->pillPressChanged(QStringLiteral("category:image"), image - 80, image, -80, 0);
    popup.escapePressed();
    EXPECT_FALSE(popup.pills()->arrangingPills());
    // Checked before the release is sent, so the save has to come from escape itself.
    EXPECT_EQ(store->stripOrder(),
              (std::vector<std::string>{"category:text", "category:image", "category:link", "pinboard:Work"}));
    popup.pills()->pillPressEnded();

    popup.pills()->startArrangingPills();
    layOut();
    const double work = centre("pinboard:Work");
    popup.pills()->pillPressChanged(QStringLiteral("pinboard:Work"), 10, work, 10 - work, 0);
    EXPECT_EQ(keys().front(), "pinboard:Work");
    // The row falls back to the order escape saved, which has Work at the end.
    popup.popupWillHide();
    EXPECT_FALSE(popup.pills()->arrangingPills());
    EXPECT_EQ(keys().back(), "pinboard:Work") << "an order not dropped is lost";
}

TEST_F(CategoryStripModelTest, AClickRightAfterADropIsIgnored)
{
    open();
    add("https://example.com");
    add("text");
    auto& popup = makeView();
    layOut();
    popup.pills()->startArrangingPills();
    const double link = centre("category:link");
    popup.pills()->pillPressChanged(QStringLiteral("category:link"), link + 10, link, 10, 0);
    popup.pills()->pillPressEnded();
    // The mode is ended first, so the click below is ignored because of the drop and not because
    // pills are being arranged.
    popup.pills()->stopArrangingPills();
    popup.pills()->pillClicked(QStringLiteral("category:text"));
    EXPECT_EQ(popup.search()->selectedCategory(), ClipCategory::all);
    // No time passed between the drop and the first click; 0.15 s later clicks count again.
    scheduler.advance(0.15);
    popup.pills()->pillClicked(QStringLiteral("category:text"));
    EXPECT_EQ(popup.search()->selectedCategory(), ClipCategory::text);
}

TEST_F(CategoryStripModelTest, TheWobbleAndReduceMotion)
{
    open();
    auto& popup = makeView();
    const auto start = popup.pills()->pillPose(0, 0);
    EXPECT_DOUBLE_EQ(start.value("angle").toDouble(), 0) << "the wobble starts from rest";
    const auto even = popup.pills()->pillPose(0.4, 0).value("angle").toDouble();
    const auto odd = popup.pills()->pillPose(0.4, 1).value("angle").toDouble();
    EXPECT_LT(even * odd, 0) << "neighbours rock in opposite directions";
    // Set after the view was built, so the view has to report the setting as it is now, not as it
    // was at the start.
    reduceMotion = true;
    EXPECT_TRUE(popup.pills()->reduceMotion());
}

TEST_F(CategoryStripModelTest, PillMenus)
{
    open();
    const Uuid clip = add("one");
    store->setPinboard(std::string("Work"), clip);
    store->createPinboard("Empty");
    auto& popup = makeView();
    EXPECT_EQ(titles(popup.pills()->pinboardPillMenu("Work")),
              (std::vector<std::string>{"Keep every new copy in this pinboard until you stop", "Save new copies here",
                                        "—", "Paste all", "—", "Rename…", "Delete Pinboard…", "—",
                                        "Hold any pill to rearrange them"}));
    choose(popup.pills()->pinboardPillMenu("Work"), "Save new copies here");
    EXPECT_EQ(store->captureRoutePinboard(), std::string("Work"));
    // This pinboard has no clips, so Paste all and the separator that goes with it are left out.
    EXPECT_EQ(titles(popup.pills()->pinboardPillMenu("Empty")),
              (std::vector<std::string>{"Keep every new copy in this pinboard until you stop", "Save new copies here",
                                        "—", "Rename…", "Delete Pinboard…", "—", "Hold any pill to rearrange them"}));
    // Built while the route is on and then kept: the choices below come from this same menu, and
    // still work after the first of them has stopped the route.
    const auto routed = popup.pills()->pinboardPillMenu("Work");
    EXPECT_EQ(titles(routed)[0], "Every new copy is being added to this pinboard");
    choose(routed, "Stop saving new copies here");
    EXPECT_FALSE(store->captureRoutePinboard());
    choose(routed, "Paste all");
    EXPECT_EQ(sequentialPastes, (std::vector<std::vector<std::string>>{{"one"}}));
    choose(routed, "Rename…");
    choose(routed, "Delete Pinboard…");
    EXPECT_EQ(prompts, (std::vector<std::string>{"rename|Work", "delete|Work"}));
    EXPECT_TRUE(entry(routed, "Delete Pinboard…").destructive);

    EXPECT_EQ(
        titles(popup.pills()->remindersPillMenu()),
        (std::vector<std::string>{"Clips with a reminder, soonest first", "—", "Hold any pill to rearrange them"}));
}

}
}
