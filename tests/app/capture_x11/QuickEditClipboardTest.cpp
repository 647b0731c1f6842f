#include "app/capture/QuickEditPanel.h"
#include "app/capture/QuickEditView.h"
#include "platform/clipboard/ClipboardText.h"
#include "platform/clipboard/QtClipboard.h"
#include "platform/testing/FakeActiveWindowTracker.h"
#include "tests/platform/SelectionOwner.h"
#include "tests/platform/WaitUntil.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

// The hotkey with another program holding the clipboard that never answers: the window is up and
// the program goes on at once; once the read gives up, the newest text clip fills it in.
TEST(QuickEditClipboardTest, AnOwnerThatNeverAnswersHoldsNothingUp)
{
    QtClipboard clipboard;
    ASSERT_TRUE(waitUntil([&] { return clipboard.watching(); }));
    const long before = clipboard.changeCount();
    // (No window manager lists its window here.)
    SelectionOwner owner({.forms = {{"UTF8_STRING", "never served"}}, .answers = false, .listed = false});
    ASSERT_TRUE(waitUntil([&] { return clipboard.changeCount() > before; }));

    FakeActiveWindowTracker windows;
    QuickEditPanel panel({.windows = windows,
                          .copy = {},
                          .readClipboardText = [&](auto done) { ClipboardText::read(clipboard, std::move(done)); },
                          .newestTextClip = [] { return std::optional<QString>(QStringLiteral("kept earlier")); }});
    // The longest the loop went without a turn, from the hotkey until the text is in.
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    qint64 longestWait = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { longestWait = std::max(longestWait, sinceTurn.restart()); });
    ticks.start(20);
    panel.open();
    ASSERT_TRUE(panel.isOpen());
    EXPECT_TRUE(panel.window()->isVisible());
    EXPECT_TRUE(panel.view()->reading()) << "the open waited for the owner";
    // The read gives up after its time-outs (a second for the types).
    ASSERT_TRUE(waitUntil([&] { return !panel.view()->reading(); }, 4000));
    EXPECT_EQ(panel.view()->text(), QStringLiteral("kept earlier"));
    // Nothing asked the owner on this thread meanwhile (Qt's own clipboard waits 5 s per question).
    EXPECT_LT(longestWait, 2000);
}

// The text of an owner that answers, in each of the forms programs give it.
TEST(QuickEditClipboardTest, ReadsTheTextAnOwnerOffers)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QByteArray, QByteArray>> forms;
        const char* text;
    } cases[] = {
        {"UTF-8", {{"UTF8_STRING", "caf\xc3\xa9"}}, "caf\xc3\xa9"},
        {"a MIME type", {{"text/plain;charset=utf-8", "\xe2\x9c\x93 done"}}, "\xe2\x9c\x93 done"},
        {"Latin-1 STRING", {{"STRING", "caf\xe9"}}, "caf\xc3\xa9"},
        {"a picture only", {{"image/png", "\x89PNG"}}, nullptr},
    };
    QtClipboard clipboard;
    ASSERT_TRUE(waitUntil([&] { return clipboard.watching(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = clipboard.changeCount();
        SelectionOwner owner({.forms = c.forms, .listed = false});
        ASSERT_TRUE(waitUntil([&] { return clipboard.changeCount() > before; }));
        std::optional<std::optional<QString>> read;
        ClipboardText::read(clipboard, [&](std::optional<QString> text) { read = text; });
        ASSERT_TRUE(waitUntil([&] { return read.has_value(); }, 5000));
        EXPECT_EQ(*read, c.text ? std::optional(QString::fromUtf8(c.text)) : std::nullopt);
    }
}

}
}
