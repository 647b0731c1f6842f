/*
 * Exercises edits to clips and pinboards through the store's public calls, checking the result in
 * memory and, in many tests, again after a restart that shows what was persisted. One fixture
 * starts from a single text clip and edits its text, note, tags and reminder. The other starts
 * from three clips and works on the pinboards around them: names, order, capture route and strip
 * keys. Both rely on the newest clip being at index 0, and on the tips, toasts and defaults the
 * base fixture collects.
 */
#include "StoreFixture.h"

namespace morvel::testing {
namespace {

class EditTest : public StoreFixture {
protected:
    void SetUp() override
    {
        open();
        addText("plain words");
        id = store->items()[0].id;
    }
    // Looks up the front clip afresh on each call, so it follows whatever was added last. The
    // reference points into the store's list; tests copy the clip before they restart or add.
    const ClipItem& clip() { return store->items()[0]; }
    // Restarts the store on each call, so a comparison with it covers what was saved, not what is
    // still in memory.
    ClipItem stored() { return restart().items()[0]; }
    Uuid id;
};

TEST_F(EditTest, UpdateTextReclassifiesAndClearsDerivedFields)
{
    // A link has to be the whole text: the same address behind "go to " stays plain text. The
    // cases run on one clip in sequence, so the colour name set by "#ff0000" must be gone again
    // once the link replaces it.
    struct Case {
        const char* text;
        ClipCategory category;
        bool colourNames;
    } cases[] = {
        {"#ff0000", ClipCategory::color, true},
        {"https://example.com/page", ClipCategory::link, false},
        {"go to https://example.com/page", ClipCategory::text, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        store->updateText(id, c.text);
        EXPECT_EQ(clip().content.text(), c.text);
        EXPECT_EQ(clip().category, c.category);
        EXPECT_EQ(clip().details().colorName.has_value(), c.colourNames);
        EXPECT_FALSE(clip().details().rtfData);
        const ClipItem edited = clip();
        EXPECT_EQ(stored(), edited);
    }
}

TEST_F(EditTest, UpdateTextLeavesOtherKindsAlone)
{
    store->addSvg("<svg/>", std::nullopt, std::nullopt);
    const ClipItem svg = clip();
    // The new SVG clip is at the front, so clip() now means it and not the clip from SetUp. A text
    // update aimed at it must change no field.
    store->updateText(svg.id, "text");
    EXPECT_EQ(clip(), svg);
}

TEST_F(EditTest, NotesAndTagsAreNormalised)
{
    // A note of nothing but white space counts as no note, so the field stays empty instead of
    // holding a blank string.
    store->setNote(" \n ", id);
    EXPECT_FALSE(clip().details().note);
    store->setNote("  remember  ", id);
    EXPECT_EQ(clip().details().note, "remember");
    store->setOwnTags(" Work , work,home ", id);
    const auto tags = clip().details().ownTags;
    EXPECT_TRUE(tags);
    store->renameTag("  ", id);
    store->renameTag(" Mine ", id);
    EXPECT_EQ(clip().details().smartTag, "Mine");
    store->setSensitive(true, id);
    const ClipItem edited = clip();
    EXPECT_EQ(stored(), edited);
    // The smart tag and the user's own tags are separate fields: renaming the one and marking the
    // clip sensitive leave the other as it was.
    EXPECT_EQ(edited.details().ownTags, tags);
}

TEST_F(EditTest, RemindersMarkTheirTipEvenForUnknownClips)
{
    const ClipReminder reminder(5000, std::nullopt, 10);
    // No clip has this random id, yet the tip is marked: the tip follows the request to set a
    // reminder, not its success.
    store->setReminder(reminder, Uuid::random());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], HelperTip::reminders);
    store->setReminder(reminder, id);
    EXPECT_EQ(stored().details().reminder, reminder);
    store->setReminder(std::nullopt, id);
    EXPECT_FALSE(stored().details().reminder);
    // Three further calls or restarts add one tip: setting the reminder on the real clip counts,
    // clearing it does not.
    EXPECT_EQ(tips.size(), 2u);
}

class PinboardTest : public StoreFixture {
protected:
    void SetUp() override
    {
        open();
        // Added in reverse, because the newest clip comes first: "a" ends up at index 0, "b" at 1
        // and "c" at 2.
        for (const char* t : {"c", "b", "a"})
            addText(t);
    }
    Uuid idAt(std::size_t i) const { return store->items()[i].id; }
    // One entry per clip in list order, with nullopt for a clip on no pinboard, so a single
    // comparison covers both names and places.
    std::vector<std::optional<std::string>> boards() const
    {
        std::vector<std::optional<std::string>> names;
        for (const auto& item : store->items())
            names.push_back(item.details().pinboardName);
        return names;
    }
};

TEST_F(PinboardTest, CreatingAndPinningKeepNamesExact)
{
    // Names are trimmed and then compared exactly: the second "Work" is a duplicate and is
    // dropped, while "work" differs in case and becomes its own pinboard.
    store->createPinboard("  Work \n");
    store->createPinboard("Work");
    store->createPinboard("work");
    EXPECT_EQ(store->pinboards(), (std::vector<std::string>{"Work", "work"}));

    // Pinning to a name that does not exist creates that pinboard, at the end of the list.
    store->setPinboard(std::string("New"), idAt(0));
    EXPECT_EQ(store->pinboards().back(), "New");
    EXPECT_EQ(defaults->stringList(ClipboardStore::pinboardsKey), store->pinboards());
    EXPECT_TRUE(store->pinboardMeta().count("New"));
    EXPECT_TRUE(store->items()[0].isPinned);
    store->setPinboard(std::string("Work"), std::vector<Uuid>{idAt(1), idAt(2), Uuid::random()});
    store->setPinboard(std::nullopt, idAt(1));
    // One tip for each call that pins, however many clips it names; the unknown id in the list is
    // passed over and unpinning gives no tip. Clips 0 and 2 stay pinned, hence the count of 2
    // below.
    EXPECT_EQ(tips, (std::vector<HelperTip>{HelperTip::pin, HelperTip::pin}));
    EXPECT_FALSE(store->items()[1].isPinned);
    EXPECT_EQ(store->pinnedCount(), 2);

    const auto expected = boards();
    restart();
    EXPECT_EQ(boards(), expected);
    EXPECT_FALSE(store->items()[1].isPinned);
}

TEST_F(PinboardTest, FeaturesInUseAreReadFromTheStore)
{
    EXPECT_EQ(store->featuresInUse(), FeaturesInUse{});
    store->setNote(std::string("a note"), idAt(1));
    store->setReminder(ClipReminder(9000, std::nullopt, 1), idAt(2));
    store->createPinboard("Work");
    EXPECT_EQ(restart().featuresInUse(), (FeaturesInUse{true, true, true, false}));
}

TEST_F(PinboardTest, RenameCarriesClipsRouteStripKeyAndIdentity)
{
    store->createPinboard("Old");
    store->createPinboard("Other");
    store->setPinboard(std::string("Old"), std::vector<Uuid>{idAt(0), idAt(2)});
    store->setCaptureRoute(std::string("Old"));
    // Placing "Other" before "Old" in the strip reorders the pinboards as well, which is why the
    // lists below begin with "Other".
    store->setStripOrder({"category:all", "pinboard:Other", "pinboard:Old"});
    const std::string identity = store->pinboardMeta().at("Old").id;

    // The target name is taken, so nothing is renamed and the two pinboards are not merged.
    store->renamePinboard("Old", "Other");
    EXPECT_EQ(store->pinboards(), (std::vector<std::string>{"Other", "Old"}));
    store->renamePinboard("Old", " New ");
    EXPECT_EQ(store->pinboards(), (std::vector<std::string>{"Other", "New"}));
    // The id in the metadata belongs to the pinboard and not to its name, so it must survive the
    // rename.
    EXPECT_EQ(store->pinboardMeta().at("New").id, identity);
    EXPECT_EQ(store->captureRoutePinboard(), "New");
    EXPECT_EQ(store->stripOrder(), (std::vector<std::string>{"category:all", "pinboard:Other", "pinboard:New"}));
    restart();
    EXPECT_EQ(boards(), (std::vector<std::optional<std::string>>{"New", std::nullopt, "New"}));
    EXPECT_EQ(store->captureRoutePinboard(), "New");
}

TEST_F(PinboardTest, DeletingKeepsOrRemovesTheClips)
{
    store->setPinboard(std::string("Keep"), std::vector<Uuid>{idAt(0)});
    store->setPinboard(std::string("Drop"), std::vector<Uuid>{idAt(1), idAt(2)});
    store->setReminder(ClipReminder(5000, std::nullopt, 10), idAt(1));
    store->setCaptureRoute(std::string("Keep"));

    // With false the clip stays and is merely unpinned. The capture route pointed at this
    // pinboard, so it goes too, along with its saved key.
    store->deletePinboard("Keep", false);
    EXPECT_FALSE(store->captureRoutePinboard());
    EXPECT_FALSE(defaults->contains(ClipboardStore::captureRouteKey));
    EXPECT_FALSE(store->items()[0].details().pinboardName);
    EXPECT_FALSE(store->items()[0].isPinned);

    // With true the clips "b" and "c" are removed as well. They share one toast, which mentions
    // the reminder that "b" had, but the ledger notes a reason for each of the two.
    store->deletePinboard("Drop", true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(toasts, (std::vector<std::string>{"Removed, and its reminder"}));
    EXPECT_EQ(store->ledger().removalReasons().size(), 2u);
    EXPECT_EQ(store->pinboards(), std::vector<std::string>{});
    EXPECT_TRUE(store->pinboardMeta().empty());
    EXPECT_EQ(restart().items().size(), 1u);
}

TEST_F(PinboardTest, OrderFollowsTheStripOnlyWithTheSameNames)
{
    for (const char* name : {"A", "B", "C"})
        store->createPinboard(name);
    // Both orders are refused: the first has the right length but repeats "A" and lacks "B", the
    // second is too short.
    store->reorderPinboards({"A", "A", "C"});
    store->reorderPinboards({"A", "C"});
    EXPECT_EQ(store->pinboards(), (std::vector<std::string>{"A", "B", "C"}));
    // The strip leaves out "B", so the pinboards keep their order. Once the strip names all three,
    // they follow it, and "reminders" is skipped as no pinboard.
    store->setStripOrder({"pinboard:C", "reminders", "pinboard:A"});
    EXPECT_EQ(store->pinboards(), (std::vector<std::string>{"A", "B", "C"}));
    store->setStripOrder({"pinboard:C", "reminders", "pinboard:A", "pinboard:B"});
    EXPECT_EQ(store->pinboards(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(defaults->stringList(ClipboardStore::stripOrderKey)->size(), 4u);
    store->setCaptureRoute(std::string("Nope"));
    EXPECT_FALSE(store->captureRoutePinboard());
}

}
}
