#include "platform/QtClipboard.h"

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
    file.flush();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                          QStringLiteral("-i"), file.fileName()}),
              0);
    spin(300);
}

TEST(ClipboardTest, OwnWritesCountOnceAndForeignOwnersCountOnce)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "needs an X display and xclip";
    QtClipboard clipboard;
    spin(100);
    const long start = clipboard.changeCount();

    auto* data = new QMimeData;
    data->setText(QStringLiteral("ours"));
    clipboard.write(data);
    spin(200);
    EXPECT_EQ(clipboard.changeCount(), start + 1);
    EXPECT_TRUE(clipboard.ownsContent());

    copyElsewhere("theirs");
    EXPECT_EQ(clipboard.changeCount(), start + 2);
    EXPECT_FALSE(clipboard.ownsContent());
    EXPECT_EQ(clipboard.text(), QStringLiteral("theirs"));

    auto* again = new QMimeData;
    again->setText(QStringLiteral("ours again"));
    clipboard.write(again);
    spin(200);
    EXPECT_EQ(clipboard.changeCount(), start + 3);
    EXPECT_TRUE(clipboard.ownsContent());
}

}
}
