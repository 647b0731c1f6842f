/*
 * Checks that Published hands values to its subscribers through the event loop and not inside
 * publish. Each delivery carries the value from the moment it was published, so several publishes
 * in one turn arrive separately and in order.
 */
#include "app/shell/Published.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace morvel {
namespace {

TEST(PublishedTest, DeliversLaterWithTheValueAsPublished)
{
    Published<int> value(1);
    QObject observer;
    std::vector<int> all, changes;
    value.subscribe(&observer, [&all](int v) { all.push_back(v); });
    // Drops the initial 1, then the equal 1 and the second 2, which leaves 2 and 3.
    value.subscribe(&observer, [&changes](int v) { changes.push_back(v); },
                    {.dropFirst = true, .removeDuplicates = true});

    value.publish(1);  // equal to the current value
    value.publish(2);
    value.publish(2);
    value.publish(3);
    EXPECT_TRUE(all.empty());  // nothing is delivered inside the assignment
    QCoreApplication::processEvents();
    EXPECT_EQ(all, (std::vector<int>{1, 1, 2, 2, 3}));
    EXPECT_EQ(changes, (std::vector<int>{2, 3}));
}

TEST(PublishedTest, StopsWhenTheSubscriberIsGone)
{
    Published<int> value(1);
    auto observer = std::make_unique<QObject>();
    int calls = 0;
    value.subscribe(observer.get(), [&calls](int) { ++calls; });
    value.publish(2);
    observer.reset();  // queued deliveries die with their context
    value.publish(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

}
}
