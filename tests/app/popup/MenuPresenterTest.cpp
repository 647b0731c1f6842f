/*
 * Checks that a menu built from its entries shows their names literally.
 */
#include "app/popup/MenuPresenter.h"

#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

namespace morvel::testing {
namespace {

TEST(MenuPresenterTest, TheMenuShowsNamesAsWritten)
{
    const MenuSpec menu{MenuEntry::info(QStringLiteral("Work & Play")), MenuEntry::separator(),
                        MenuEntry::item(QStringLiteral("R&D"), {}, [] {})};
    // build() hands back a plain pointer, and the test takes ownership of the menu.
    std::unique_ptr<QMenu> shown(MenuPresenter::build(menu));
    const auto actions = shown->actions();
    ASSERT_EQ(actions.size(), 3);
    // Qt takes a single & in an action's text as the mark of a shortcut letter, so it is doubled
    // to be drawn once.
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Work && Play"));
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("R&&D"));
}

}
}
