/*
 * Checks which window a drop at a screen point belongs to: the frontmost one on layer 0 that
 * contains the point and is owned by another process. A DropTarget is asked over a fake list whose
 * entries stand front to back, so list order decides between windows that overlap.
 */
#include "app/capture/DropTarget.h"
#include "platform/testing/FakeWindowList.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace morvel {
namespace {

// The choice rests on process, layer and frame, so the other WindowInfo fields keep their
// defaults.
ListedWindow window(unsigned long id, long long pid, std::int64_t layer, QRect frame)
{
    WindowInfo info;
    info.id = id;
    info.pid = pid;
    return {info, layer, frame};
}

// Front to back: our popup, a panel across the top, an editor over a terminal, and a second
// window of the editor behind them.
TEST(DropTargetTest, FrontmostOrdinaryWindowOfAnotherProgram)
{
    FakeWindowList list;
    list.windows = {
        window(1, ::getpid(), 0, {100, 100, 200, 200}), window(2, 300, 1, {0, 0, 1280, 30}),
        window(3, 200, 0, {250, 150, 300, 300}),        window(4, 400, 0, {0, 0, 800, 600}),
        window(5, 200, 0, {900, 0, 300, 300}),
    };
    const DropTarget target(list);
    struct Case {
        const char* what;
        QPointF at;
        unsigned long window;  // 0: none
    } cases[] = {
        {"over our popup: the window behind it", {150, 150}, 4},
        {"over the popup and the editor", {260, 160}, 3},
        {"under the panel of another layer", {10, 10}, 4},
        {"left and top edges are inside", {250, 150}, 3},
        {"right edge is outside", {550, 300}, 4},
        {"bottom edge is outside", {300, 450}, 4},
        {"just left of the editor", {249.5, 200}, 4},
        {"the editor's second window, not its first", {950, 100}, 5},
        {"only the panel", {1250, 10}, 0},
        {"nothing", {1250, 700}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = target.app(c.at);
        // No listed window has id 0, so a miss cannot be taken for a hit.
        EXPECT_EQ(found ? found->id : 0, c.window);
    }
}

TEST(DropTargetTest, OwnProcessIsTheOneGiven)
{
    FakeWindowList list;
    list.windows = {window(1, 77, 0, {0, 0, 100, 100}), window(2, ::getpid(), 0, {0, 0, 100, 100})};
    // With 77 given as our own process, the front window is skipped and the test's real process id
    // counts as any other program.
    EXPECT_EQ(DropTarget(list, 77).app({50, 50})->id, 2u);
    EXPECT_EQ(DropTarget(list).app({50, 50})->id, 1u);
    list.windows.clear();
    EXPECT_FALSE(DropTarget(list).app({50, 50}));
}

}
}
