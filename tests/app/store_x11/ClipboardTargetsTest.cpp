/*
 * Puts clips on a real X clipboard through the store and reads them back with the xclip program,
 * comparing the offered targets and what they deliver. The fixture gives the store its own
 * QtClipboard; each test then adds a clip, writes it and asks for targets by name. This process
 * owns the selection, so it has to keep handling events while xclip waits for an answer. The
 * ledger is checked as well: each successful write adds one pending skip.
 */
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
        // Set before open(), so that the store starts out on the X clipboard.
        realClipboard = &x11;
        open();
    }

    // xclip runs while our event loop answers the selection requests.
    QString read(const QString& target)
    {
        QProcess xclip;
        QEventLoop loop;
        QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
        // If xclip cannot start, finished is never emitted; the timer then ends the wait and
        // whatever output there is, perhaps none, is returned.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
        loop.exec();
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }

    // xclip prints one target name per line.
    QStringList targets() { return read("TARGETS").split('\n', Qt::SkipEmptyParts); }

    QtClipboard x11;
};

// Each rich form goes back with its own type and the very bytes that came; plain pastes drop them.
TEST_F(ClipboardTargetsTest, TextOffersItsRichFormsOnlyWhenAsked)
{
    struct Case {
        const char* name;
        std::optional<std::string> rtf;
        std::optional<std::string> html;
    };
    // The last case shows that the type follows the argument a form came in, not a look at its
    // first bytes.
    const Case cases[] = {
        {"RTF", "{\\rtf1\\ansi {\\b hello}}", std::nullopt},
        {"HTML", std::nullopt, "<meta charset=\"utf-8\"><b>hello</b> caf\u00e9"},
        {"both", "{\\rtf1 hello}", "<i>hello</i>"},
        {"HTML that starts like RTF", std::nullopt, "{\\rtf1 is how RTF starts}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name in the text keeps a leftover from an earlier round from passing the check.
        store->addText(std::string("hello ") + c.name, c.rtf, c.html, std::nullopt, std::nullopt);
        ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
        const QStringList offered = targets();
        EXPECT_EQ(offered.contains("text/rtf"), c.rtf.has_value());
        EXPECT_EQ(offered.contains("text/html"), c.html.has_value());
        if (c.rtf) {
            EXPECT_EQ(read("text/rtf").toStdString(), *c.rtf);
        }
        if (c.html) {
            EXPECT_EQ(read("text/html").toStdString(), *c.html);
        }
        EXPECT_EQ(read("UTF8_STRING").toStdString(), std::string("hello ") + c.name);

        // The same clip again, now with the flag for plain text set.
        ASSERT_TRUE(store->writeToClipboard(store->items()[0], true, false));
        EXPECT_FALSE(targets().contains("text/rtf"));
        EXPECT_FALSE(targets().contains("text/html"));
        EXPECT_EQ(read("UTF8_STRING").toStdString(), std::string("hello ") + c.name);
    }
}

TEST_F(ClipboardTargetsTest, SvgPictureAndFileClips)
{
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)";
    store->addSvg(svg, std::nullopt, std::nullopt);
    ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
    EXPECT_TRUE(targets().contains("image/svg+xml"));
    // An SVG clip is offered as text too, and that text is its source.
    EXPECT_EQ(read("UTF8_STRING").toStdString(), svg);

    ASSERT_TRUE(store->addImageData(picture("PNG", 8, 6), std::nullopt, std::nullopt));
    ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
    EXPECT_TRUE(targets().contains("image/png"));

    QDir().mkpath(root.path() + "/src");
    ASSERT_TRUE(store->addFile(writeFile(root.path() + "/src/Report 1.pdf", "%PDF-1.4"), std::nullopt, std::nullopt));
    ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
    EXPECT_TRUE(targets().contains("text/uri-list"));
    // Where it was copied from while it is there; else a copy of its own, under its name.
    EXPECT_EQ(QUrl(read("text/uri-list").trimmed()).toLocalFile(), root.path() + "/src/Report 1.pdf");
    QFile::remove(root.path() + "/src/Report 1.pdf");
    ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
    // The space in the name is percent-encoded in a URI list; QUrl gives it back decoded.
    const QUrl url(read("text/uri-list").trimmed());
    EXPECT_EQ(url.fileName(), "Report 1.pdf");
    EXPECT_TRUE(url.toLocalFile().startsWith(root.path() + "/run/morvel-paste-"));
    // Four writes succeeded above: the SVG, the picture and the file twice.
    EXPECT_EQ(store->ledger().pendingSkips(), 4);
}

TEST_F(ClipboardTargetsTest, AFailedWriteLeavesTheClipboardAsItWas)
{
    addText("before");
    ASSERT_TRUE(store->writeToClipboard(store->items()[0], false, false));
    // Built by hand and never added to the store, so there is no image file behind its name.
    ClipItem missing;
    missing.id = Uuid::random();
    missing.content = ClipContent::makeImage("NOPE.png");
    EXPECT_FALSE(store->writeToClipboard(missing, false, false));
    EXPECT_EQ(read("UTF8_STRING"), "before");
    // The one skip belongs to "before"; the failed write must leave none.
    EXPECT_EQ(store->ledger().pendingSkips(), 1);
}

}
}
