#include "platform/clipboard/QtClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <functional>
#include <gtest/gtest.h>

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
    clipboard.write(data);
    settle();
    EXPECT_EQ(clipboard.changeCount(), start + 1);
    EXPECT_TRUE(clipboard.ownsContent());

    copyElsewhere("theirs");
    ASSERT_TRUE(settle([&] { return !clipboard.ownsContent() && clipboard.changeCount() >= start + 2; }));
    EXPECT_EQ(clipboard.changeCount(), start + 2);
    EXPECT_FALSE(clipboard.ownsContent());
    EXPECT_EQ(clipboard.text(), QStringLiteral("theirs"));

    auto* again = new QMimeData;
    again->setText(QStringLiteral("ours again"));
    clipboard.write(again);
    settle();
    EXPECT_EQ(clipboard.changeCount(), start + 3);
    EXPECT_TRUE(clipboard.ownsContent());
}

}
}
