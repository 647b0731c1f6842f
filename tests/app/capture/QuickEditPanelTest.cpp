#include "app/capture/QuickEditPanel.h"
#include "app/capture/QuickEditView.h"
#include "tests/app/ScreenChecks.h"
#include "tests/app/ScreenContent.h"
#include "tests/app/capture/CaptureFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

namespace morvel::testing {
namespace {

TEST(QuickEditViewTest, CountsWhatAReaderCallsCharacters)
{
    struct Case {
        const char* name;
        QString text;
        int count;
        const char* shown;
    } cases[] = {
        {"empty", "", 0, "0 characters"},
        {"one, without a singular", "a", 1, "1 characters"},
        {"a line", "Hello, world", 12, "12 characters"},
        {"a family emoji of seven code points", QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1,
         "1 characters"},
        {"a flag and a letter with a combining accent", QString::fromUtf8("\U0001F1EB\U0001F1F7e\u0301"), 2,
         "2 characters"},
        {"a line break between", "a\r\nb", 3, "3 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuickEditView view(c.text, {});
        EXPECT_EQ(view.characterCount(), c.count);
        EXPECT_EQ(view.countText(), QString::fromUtf8(c.shown));
    }
    QuickEditView view("", {});
    int changes = 0;
    QObject::connect(&view, &QuickEditView::textChanged, [&] { ++changes; });
    view.setText("abc");
    view.setText("abc");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view.characterCount(), 3);
}

class QuickEditPanelTest : public CaptureFixture {
protected:
    void SetUp() override
    {
        CaptureFixture::SetUp();
        monitor = std::make_unique<ClipboardMonitor>(captureServices());
        monitor->start();
        windows.previousForeign = editor;
        panel = std::make_unique<QuickEditPanel>(
            QuickEditPanel::Lent{windows, [this](const QString& text) { monitor->copyUserText(text); }});
    }

    void TearDown() override
    {
        panel.reset();
        monitor.reset();
    }

    // The QML's next turns (the caret goes in on the first), and the watcher's look at any change.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        scheduler.advance(ClipboardMonitor::pollInterval);
        QCoreApplication::processEvents();
    }

    QQuickItem* item(const char* name) const { return panel->window()->contentItem()->findChild<QQuickItem*>(name); }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> all;
        for (const ClipItem& clip : store->items())
            all.push_back(clip.content.text());
        return all;
    }

    std::unique_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<QuickEditPanel> panel;
};

// Typing goes through the window's editor into the view; Ctrl+Return copies, the text is a clip
// once (the watcher does not take our write again), and the keyboard goes back where it came from.
TEST_F(QuickEditPanelTest, TypedTextIsCopiedKeptOnceAndTheKeyboardGoesBack)
{
    panel->show("Dear Sam,");
    settle();
    QQuickWindow* window = panel->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("Quick Edit"));
    EXPECT_EQ(window->size(), QSize(560, 400));
    EXPECT_EQ(window->minimumSize(), QSize(400, 280));
    EXPECT_TRUE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QQuickItem* editorItem = item("editor");
    ASSERT_TRUE(editorItem);
    EXPECT_EQ(editorItem->property("text").toString(), QStringLiteral("Dear Sam,"));
    EXPECT_TRUE(editorItem->hasActiveFocus());
    EXPECT_EQ(item("count")->property("text").toString(), QStringLiteral("9 characters"));

    for (const char letter : {' ', 'h', 'i'})
        QTest::keyClick(window, letter);
    EXPECT_EQ(panel->view()->text(), QStringLiteral("Dear Sam, hi"));
    EXPECT_EQ(item("count")->property("text").toString(), QStringLiteral("12 characters"));

#ifdef MORVEL_SCREENSHOTS
    QDir().mkpath(QStringLiteral(MORVEL_SCREENSHOTS));
    window->grabWindow().save(QStringLiteral(MORVEL_SCREENSHOTS "/quick-edit-offscreen.png"));
#endif

    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(memoryClipboard.text(), QStringLiteral("Dear Sam, hi"));
    EXPECT_EQ(texts(), std::vector<std::string>{"Dear Sam, hi"});
    ASSERT_FALSE(windows.activations.empty());
    EXPECT_EQ(windows.activations.back(), editor);
}

// The texts that stretch a window: every text and control inside the window and whole.
TEST_F(QuickEditPanelTest, LongAndRightToLeftTextsStayInside)
{
    int shown = 0;
    for (const std::string& text :
         {ScreenContent::manyLines(), std::string(ScreenContent::hebrew), std::string(ScreenContent::arabic)}) {
        SCOPED_TRACE(text.substr(0, 20));
        panel->show(QString::fromStdString(text));
        settle();
        QQuickWindow* window = panel->window();
        ASSERT_TRUE(window);
        window->grabWindow();
        EXPECT_EQ(layoutFaults(*window).join(QLatin1Char('\n')).toStdString(), "");
#ifdef MORVEL_SCREENSHOTS
        QDir().mkpath(QStringLiteral(MORVEL_SCREENSHOTS));
        window->grabWindow().save(QStringLiteral(MORVEL_SCREENSHOTS "/quick-edit-content-%1.png").arg(++shown));
#endif
        QTest::keyClick(window, Qt::Key_Escape);
        settle();
    }
    (void)shown;
}

// The hotkey again while open keeps the edits; after Escape the next opening starts afresh from
// the new text, centred at the first size. Escape and the close button write nothing.
TEST_F(QuickEditPanelTest, OpenAgainKeepsEditsAndAHiddenWindowStartsAfresh)
{
    panel->show("first");
    settle();
    QQuickWindow* window = panel->window();
    item("editor")->setProperty("text", QStringLiteral("first, edited"));
    window->setGeometry(10, 10, 700, 500);
    panel->show("second");
    settle();
    EXPECT_EQ(panel->view()->text(), QStringLiteral("first, edited"));
    EXPECT_EQ(item("editor")->property("text").toString(), QStringLiteral("first, edited"));
    EXPECT_TRUE(windows.activations.empty());

    const long changes = memoryClipboard.changeCount();
    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(windows.activations, std::vector<WindowInfo>{editor});

    panel->show("third");
    settle();
    EXPECT_EQ(panel->view()->text(), QStringLiteral("third"));
    EXPECT_EQ(item("editor")->property("text").toString(), QStringLiteral("third"));
    EXPECT_EQ(window->size(), QSize(560, 400));
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_EQ(window->position(), centre - QPoint(280, 200));

    // The window manager's close button.
    window->close();
    settle();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(windows.activations.size(), 2U);
    EXPECT_EQ(memoryClipboard.changeCount(), changes);
    EXPECT_TRUE(texts().empty());
}

TEST_F(QuickEditPanelTest, CopyWhilePausedOrEmptyOnlyWritesTheClipboard)
{
    struct Case {
        const char* name;
        QString text;
        bool paused;
    } cases[] = {
        {"capture paused", "kept off the history", true},
        {"an empty text", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        captureEnabled = !c.paused;
        panel->show(c.text);
        settle();
        const long changes = memoryClipboard.changeCount();
        panel->view()->copy();
        settle();
        EXPECT_EQ(memoryClipboard.changeCount(), changes + 1);
        EXPECT_EQ(memoryClipboard.text(), c.text);
        EXPECT_FALSE(panel->isOpen());
    }
    EXPECT_TRUE(texts().empty());
}

}
}
