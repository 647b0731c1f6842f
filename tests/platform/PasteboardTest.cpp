/*
 * Checks that QtPasteboard's change count rises by exactly one for each new clipboard content,
 * whether the test or xclip puts it there, and that ownership follows the last writer. After each
 * change the event loop runs for a while so that the notice can arrive, and the count is compared
 * with the one taken at the start.
 */
#include "platform/QtPasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace morvel {
namespace {

void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Another program takes the clipboard: xclip forks and serves it until the next owner comes.
void copyElsewhere(const QByteArray& text)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(text);
    // xclip opens the file by name in another process, so the bytes must have left this one's
    // buffer.
    file.flush();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xclip"),
                                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"), file.fileName()}),
              0);
    spin(300);
}

TEST(PasteboardTest, OwnWritesCountOnceAndForeignOwnersCountOnce)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "needs an X display and xclip";
    QtPasteboard pasteboard;
    // Events still waiting from before are handled here, ahead of the baseline.
    spin(100);
    const long start = pasteboard.changeCount();

    auto* data = new QMimeData;
    data->setText(QStringLiteral("ours"));
    pasteboard.write(data);
    // The wait runs its full time, so a second count for the same write would show.
    spin(200);
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    EXPECT_TRUE(pasteboard.ownsContent());

    copyElsewhere("theirs");
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    EXPECT_FALSE(pasteboard.ownsContent());
    EXPECT_EQ(pasteboard.text(), QStringLiteral("theirs"));

    auto* again = new QMimeData;
    again->setText(QStringLiteral("ours again"));
    pasteboard.write(again);
    spin(200);
    EXPECT_EQ(pasteboard.changeCount(), start + 3);
    EXPECT_TRUE(pasteboard.ownsContent());
}

}
}
