#include "platform/clipboard/ClipboardText.h"
#include "platform/clipboard/QtClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace morvel {
namespace {

// Runs the event loop until `holds` or a deadline, then once more until the X server's pending events
// have arrived (so a change that should not count has had its chance to); whether `holds`.
bool settle(const std::function<bool()>& holds = [] { return true; })
{
    const QDeadlineTimer deadline(10000);
    while (!holds() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QGuiApplication::sync();
    return holds();
}

// Another program takes the clipboard: xclip forks and serves it until the next owner comes.
void copyElsewhere(const QByteArray& text)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(text);
    file.flush();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                          QStringLiteral("-i"), file.fileName()}),
              0);
}

TEST(ClipboardTest, OwnWritesCountOnceAndForeignOwnersCountOnce)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "needs an X display and xclip";
    QtClipboard clipboard;
    // Copies made before its X connection watches are not counted.
    ASSERT_TRUE(settle([&] { return clipboard.watching(); }));
    const long start = clipboard.changeCount();

    auto* data = new QMimeData;
    data->setText(QStringLiteral("ours"));
    EXPECT_TRUE(clipboard.write(data));
    settle();
    EXPECT_EQ(clipboard.changeCount(), start + 1);
    EXPECT_TRUE(clipboard.ownsContent());

    copyElsewhere("theirs");
    ASSERT_TRUE(settle([&] { return !clipboard.ownsContent() && clipboard.changeCount() >= start + 2; }));
    EXPECT_EQ(clipboard.changeCount(), start + 2);
    EXPECT_FALSE(clipboard.ownsContent());
    std::optional<std::optional<QString>> theirs;
    ClipboardText::read(clipboard, [&](std::optional<QString> text) { theirs = text; });
    ASSERT_TRUE(settle([&] { return theirs.has_value(); }));
    EXPECT_EQ(*theirs, QStringLiteral("theirs"));

    auto* again = new QMimeData;
    again->setText(QStringLiteral("ours again"));
    clipboard.write(again);
    settle();
    EXPECT_EQ(clipboard.changeCount(), start + 3);
    EXPECT_TRUE(clipboard.ownsContent());
}

// The X server's time now, from a property change on our own window.
xcb_timestamp_t serverTime(xcb_connection_t* c, xcb_window_t window)
{
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    for (;;) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (!event)
            return XCB_CURRENT_TIME;
        const bool notify = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time = notify ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        std::free(event);
        if (notify)
            return time;
    }
}

// Qt takes the clipboard with the time of the last event it handled; a program that took it after
// that keeps it. Such a write did not take the clipboard: nothing is counted, and the clipboard is
// not ours (the next change is that program's copy, not our paste).
TEST(ClipboardTest, AWriteThatDidNotTakeTheClipboardIsNotOurs)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    QtClipboard clipboard;
    ASSERT_TRUE(settle([&] { return clipboard.watching(); }));

    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, 9, "CLIPBOARD"), nullptr);
    ASSERT_NE(atom, nullptr);
    // Qt has handled an event with a time of its own (a window of ours shown: its properties change),
    // and every event there is; the other program copies a server millisecond later.
    QWindow shown;
    shown.resize(8, 8);
    shown.show();
    ASSERT_TRUE(settle([&] { return shown.isExposed(); }));
    settle();
    const long before = clipboard.changeCount();
    const xcb_timestamp_t seen = serverTime(other, window);
    while (serverTime(other, window) == seen) {
    }
    xcb_set_selection_owner(other, window, atom->atom, XCB_CURRENT_TIME);
    std::free(xcb_get_selection_owner_reply(other, xcb_get_selection_owner(other, atom->atom), nullptr));
    std::free(atom);

    auto* data = new QMimeData;
    data->setText(QStringLiteral("too late"));
    EXPECT_FALSE(clipboard.write(data));
    EXPECT_FALSE(clipboard.ownsContent());
    // The other program's copy, and nothing more.
    ASSERT_TRUE(settle([&] { return clipboard.changeCount() >= before + 1; }));
    EXPECT_EQ(clipboard.changeCount(), before + 1);
    EXPECT_FALSE(clipboard.ownsContent());
    xcb_disconnect(other);
}

// An owner on a connection of its own that takes the clipboard and never answers a request, either
// once or, with `changes`, a thousand times a second (two windows taking turns) until it is stopped.
class HungOwner {
public:
    explicit HungOwner(int changes)
    {
        connection_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        for (auto& window : windows_) {
            window = xcb_generate_id(connection_);
            xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, 9, "CLIPBOARD"), nullptr);
        clipboard_ = atom ? atom->atom : XCB_NONE;
        std::free(atom);
        take(0);
        thread_ = std::thread([this, changes] {
            for (int i = 1; i < changes && !stop_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                take(i % 2);
            }
        });
    }
    ~HungOwner()
    {
        stop_ = true;
        thread_.join();
        xcb_disconnect(connection_);
    }
    HungOwner(const HungOwner&) = delete;
    HungOwner& operator=(const HungOwner&) = delete;

private:
    void take(int window)
    {
        xcb_set_selection_owner(connection_, windows_[window], clipboard_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t windows_[2] = {};
    xcb_atom_t clipboard_ = XCB_NONE;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Qt's text fields ask the clipboard's owner, at each change of owner, whether there is text to
// paste, and wait for the answer on the main thread. With Morvel's clipboard in place they never
// do: an owner that never answers, or one that changes a thousand times a second, holds nothing up.
TEST(ClipboardTest, TextFieldsNeverWaitForTheClipboardsOwner)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    QtClipboard clipboard;
    ASSERT_TRUE(settle([&] { return clipboard.watching(); }));
    // Drawn as Morvel draws under Xvfb: OpenGL there is a driver that leaves memory behind at exit.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Window { visible: true; width: 200; height: 100\n"
                      "    TextInput { focus: true; width: 100; height: 20 }\n"
                      "    TextEdit { y: 30; width: 100; height: 20 } }",
                      QUrl());
    std::unique_ptr<QObject> window(component.create());
    ASSERT_TRUE(window) << component.errorString().toStdString();

    for (const int changes : {1, 1500}) {
        SCOPED_TRACE(changes);
        const long before = clipboard.changeCount();
        // The longest the event loop went without turning, while the owner changes and then sits.
        qint64 longest = 0;
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] { longest = std::max(longest, sinceTurn.restart()); });
        turns.start(5);
        {
            HungOwner owner(changes);
            ASSERT_TRUE(settle([&] { return clipboard.changeCount() > before; }));
            QElapsedTimer watched;
            watched.start();
            settle([&] { return watched.elapsed() > 2000; });
        }
        // Asking an owner that never answers takes Qt's whole time-out (5 s) each time; a loaded machine
        // or the sanitizers stall the loop for a second or so without any asking.
        ASSERT_LT(longest, 2500);
    }
}

}
}
