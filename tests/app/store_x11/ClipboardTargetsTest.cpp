#include "tests/app/store/StoreFixture.h"

#include "platform/clipboard/QtClipboard.h"

#include <QBuffer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace morvel::testing {
namespace {

// The clip written by the store, as another X client reads it.
class ClipboardTargetsTest : public StoreFixture {
protected:
    void SetUp() override
    {
        realClipboard = &x11;
        open();
    }

    // xclip runs while our event loop answers the selection requests.
    QString read(const QString& target)
    {
        QProcess xclip;
        QEventLoop loop;
        QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
        loop.exec();
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }

    QStringList targets() { return read("TARGETS").split('\n', Qt::SkipEmptyParts); }

    QtClipboard x11;
};

TEST_F(ClipboardTargetsTest, TextOffersRichTextOnlyWhenAsked)
{
    store->addText("hello", std::string("{\\rtf1 hello}"), std::nullopt, std::nullopt);
    ASSERT_TRUE(store->writeToPasteboard(store->items()[0], false, false));
    EXPECT_TRUE(targets().contains("text/rtf"));
    EXPECT_TRUE(targets().contains("UTF8_STRING"));
    EXPECT_EQ(read("UTF8_STRING"), "hello");

    ASSERT_TRUE(store->writeToPasteboard(store->items()[0], true, false));
    EXPECT_FALSE(targets().contains("text/rtf"));
    EXPECT_EQ(read("UTF8_STRING"), "hello");
}

TEST_F(ClipboardTargetsTest, SvgPictureAndFileClips)
{
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)";
    store->addSvg(svg, std::nullopt, std::nullopt);
    ASSERT_TRUE(store->writeToPasteboard(store->items()[0], false, false));
    EXPECT_TRUE(targets().contains("image/svg+xml"));
    EXPECT_EQ(read("UTF8_STRING").toStdString(), svg);

    ASSERT_TRUE(store->addImageData(picture("PNG", 8, 6), std::nullopt, std::nullopt));
    ASSERT_TRUE(store->writeToPasteboard(store->items()[0], false, false));
    EXPECT_TRUE(targets().contains("image/png"));

    QDir().mkpath(root.path() + "/src");
    ASSERT_TRUE(store->addFile(writeFile(root.path() + "/src/Report 1.pdf", "%PDF-1.4"), std::nullopt, std::nullopt));
    ASSERT_TRUE(store->writeToPasteboard(store->items()[0], false, false));
    EXPECT_TRUE(targets().contains("text/uri-list"));
    const QUrl url(read("text/uri-list").trimmed());
    EXPECT_EQ(url.fileName(), "Report 1.pdf");
    EXPECT_TRUE(url.toLocalFile().startsWith(root.path() + "/run/morvel-paste-"));
    EXPECT_EQ(store->pendingStoreWriteSkips, 3);
}

TEST_F(ClipboardTargetsTest, AFailedWriteLeavesTheClipboardAsItWas)
{
    addText("before");
    ASSERT_TRUE(store->writeToPasteboard(store->items()[0], false, false));
    ClipItem missing;
    missing.id = Uuid::random();
    missing.content = ClipContent::makeImage("NOPE.png");
    EXPECT_FALSE(store->writeToPasteboard(missing, false, false));
    EXPECT_EQ(read("UTF8_STRING"), "before");
    EXPECT_EQ(store->pendingStoreWriteSkips, 1);
}

}
}
