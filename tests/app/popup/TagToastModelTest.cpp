/*
 * Checks the toast that comes with each new clip while custom tagging is on: it names the newest
 * clip, goes away after a time, and commit() writes the typed name as that clip's tag.
 */
#include "tests/app/popup/PopupFixture.h"

namespace morvel::testing {
namespace {

class TagToastModelTest : public PopupFixture {};

TEST_F(TagToastModelTest, TagToastsTimeOutByToken)
{
    open();
    settings.setCustomTaggingEnabled(true);
    auto& popup = makeView();
    const Uuid first = add("first text");
    EXPECT_TRUE(popup.tagToast()->toast());
    EXPECT_EQ(popup.tagToast()->toast()->id, first);
    scheduler.advance(2);
    const Uuid second = add("second text");
    EXPECT_EQ(popup.tagToast()->toast()->id, second);
    // Four seconds after the first clip but two after the second: the first timeout has passed and
    // must not close the newer toast.
    scheduler.advance(2);
    EXPECT_TRUE(popup.tagToast()->toast()) << "the first toast's timeout leaves the second alone";
    scheduler.advance(2);
    EXPECT_FALSE(popup.tagToast()->toast());

    add("third text");
    // The name is trimmed before it is stored, and either way commit() closes the toast.
    popup.tagToast()->commit(QStringLiteral("  Renamed "));
    EXPECT_EQ(store->items().front().details().smartTag, std::string("Renamed"));
    EXPECT_FALSE(popup.tagToast()->toast());
    add("fourth text");
    const auto tag = store->items().front().details().smartTag;
    popup.tagToast()->commit(QStringLiteral("   "));
    EXPECT_EQ(store->items().front().details().smartTag, tag) << "a blank name changes nothing";
    EXPECT_FALSE(popup.tagToast()->toast());

    settings.setCustomTaggingEnabled(false);
    add("fifth text");
    EXPECT_FALSE(popup.tagToast()->toast());
}

}
}
