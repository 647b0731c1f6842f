#include "app/capture/QuickEditPanel.h"
#include "app/capture/QuickEditView.h"
#include "platform/clipboard/ClipboardText.h"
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
        panel = std::make_unique<QuickEditPanel>(QuickEditPanel::Lent{
            .windows = windows,
            .copy = [this](const QString& text,
                           const std::optional<WindowInfo>& source) { monitor->copyUserText(text, source); },
            .readClipboardText = [this](auto done) { ClipboardText::read(memoryClipboard, std::move(done)); },
            .newestTextClip = [this]() -> std::optional<QString> {
                for (const ClipItem& clip : store->items())
                    if (clip.content.isText())
                        return QString::fromUtf8(clip.content.text());
                return std::nullopt;
            }});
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
            all.push_back(std::string(clip.content.text()));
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
    // Kept as a copy made where the user came from, which stayed in front on other desktops.
    EXPECT_EQ(store->items().front().details().sourceApp, std::optional<std::string>("Text Editor"));
    EXPECT_EQ(store->items().front().details().sourceAppID, std::optional<std::string>("org.gnome.gedit"));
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

// The hotkey opens the window at once; the clipboard's text fills it in when the read answers,
// else the newest text clip's, else nothing. Until then nothing is typed or copied.
TEST_F(QuickEditPanelTest, OpensAtOnceAndFillsInWhatTheReadBrings)
{
    struct Case {
        const char* name;
        QString clipboard;  // null: holds no text
        bool clipped;       // a text clip in the history
        const char* shown;
    } cases[] = {
        {"the clipboard's text", "on the clipboard", true, "on the clipboard"},
        {"no text there: the newest text clip", QString(), true, "kept earlier"},
        {"neither", QString(), false, ""},
    };
    captureEnabled = false;  // the clipboard's copies stay out of the history
    addText("kept earlier");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.clipped)
            store->clear(true);
        memoryClipboard.copyFromElsewhere(c.clipboard);
        settle();
        panel->open();
        ASSERT_TRUE(panel->isOpen());
        ASSERT_TRUE(panel->view()->reading());
        panel->view()->copy();
        EXPECT_TRUE(panel->isOpen()) << "nothing to copy before the text came";
        settle();
        EXPECT_FALSE(panel->view()->reading());
        EXPECT_EQ(panel->view()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(item("editor")->property("text").toString(), QString::fromUtf8(c.shown));
        QTest::keyClick(panel->window(), Qt::Key_Escape);
        settle();
    }
}

// An answer that comes after the window was closed and opened again fills nothing in; nor one that
// comes after the user began to type.
TEST_F(QuickEditPanelTest, ALateAnswerFillsNoLaterOpening)
{
    memoryClipboard.copyFromElsewhere("first");
    settle();
    panel->open();
    QuickEditView* first = panel->view();
    ASSERT_TRUE(first->reading());
    first->cancel();
    ASSERT_FALSE(panel->isOpen());
    panel->show("typed afresh");
    QCoreApplication::processEvents();
    settle();
    EXPECT_EQ(panel->view()->text(), QStringLiteral("typed afresh"));
    EXPECT_FALSE(panel->view()->reading());

    panel->view()->cancel();
    panel->open();
    QCoreApplication::processEvents();
    for (const char letter : {'m', 'i', 'n', 'e'})
        QTest::keyClick(panel->window(), letter);
    EXPECT_FALSE(panel->view()->reading());
    settle();
    EXPECT_EQ(panel->view()->text(), QStringLiteral("mine"));
    EXPECT_EQ(item("editor")->property("text").toString(), QStringLiteral("mine"));
}

// The copy counts as one made in the program the user came from: an ignored program's is not kept.
TEST_F(QuickEditPanelTest, ACopyFromAnIgnoredProgramIsNotKept)
{
    excludedApps = {QStringLiteral("Text Editor")};
    panel->show("private");
    settle();
    panel->view()->copy();
    settle();
    EXPECT_EQ(memoryClipboard.text(), QStringLiteral("private"));
    EXPECT_TRUE(texts().empty());
}

}
}
