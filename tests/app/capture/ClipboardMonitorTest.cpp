#include "tests/app/capture/CaptureFixture.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <malloc.h>
#include <sys/stat.h>

namespace morvel::testing {
namespace {

class ClipboardMonitorTest : public CaptureFixture {
protected:
    void SetUp() override
    {
        CaptureFixture::SetUp();
        monitor = std::make_unique<ClipboardMonitor>(captureServices());
        monitor->start();
    }

    // Another program copies; a moment later the watcher has dealt with it.
    long copy(MemoryClipboard::Offer offer)
    {
        const long cc = seen(std::move(offer));
        scheduler.advance(ClipboardMonitor::pollInterval);
        return cc;
    }

    // Another program copies, and the watcher hears of it (it is read at once).
    long seen(MemoryClipboard::Offer offer)
    {
        memoryClipboard.offerFromElsewhere(std::move(offer));
        scheduler.runDue();
        return memoryClipboard.changeCount();
    }

    static MemoryClipboard::Offer text(const char* value)
    {
        return {{"UTF8_STRING", value}, {"text/plain;charset=utf-8", value}};
    }

    // A watcher whose work off the main thread waits in `handedOff` until the test runs it.
    void watchHandingOff()
    {
        CaptureServices services = captureServices();
        services.offMainThread = [this](std::function<void()> work, std::function<void()> then) {
            handedOff.emplace_back(std::move(work), std::move(then));
        };
        monitor = std::make_unique<ClipboardMonitor>(services);
        monitor->start();
    }

    std::unique_ptr<ClipboardMonitor> monitor;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> handedOff;
};

// What one copy becomes, by its forms and the rules in force.
TEST_F(ClipboardMonitorTest, EachCopyByItsFormsAndTheRules)
{
    const QByteArray png = picture("PNG", 8, 6);
    const QString folder = root.path() + "/copied";
    QDir().mkpath(folder);
    const QString pdf = writeFile(folder + "/Report.pdf", "%PDF-1.4 report");
    const QString video = writeFile(folder + "/Clip.mp4", "not really a video");
    const QString song = writeFile(folder + "/Song.mp3", "not really a song");
    const QString svgHeader = R"(<svg xmlns="http://www.w3.org/2000/svg">)";
    const QString bigSvg =
        writeFile(folder + "/big.svg", (svgHeader + QString(5'000'000 - svgHeader.size(), ' ')).toUtf8());
    const QString tooBigSvg =
        writeFile(folder + "/toobig.svg", (svgHeader + QString(5'000'001 - svgHeader.size(), ' ')).toUtf8());
    const auto uri = [](const QString& path) { return QUrl::fromLocalFile(path).toEncoded() + "\r\n"; };
    // A named pipe blocks whoever opens it for reading until someone writes; a link to the kernel's
    // files is no file of the user's. Neither is read: the copy's text is what is kept.
    const QString pipe = folder + "/drawing.svg";
    ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
    const QString memory = folder + "/memory.svg";
    QFile::link("/proc/self/mem", memory);
    const auto namedOnly = [&uri](const QString& path) {
        return MemoryClipboard::Offer{{"text/uri-list", uri(path)}, {"UTF8_STRING", path.toUtf8()}};
    };

    using Kind = ClipContent::Kind;
    struct Case {
        const char* name;
        MemoryClipboard::Offer offer;
        std::function<void()> arrange;
        std::string line;  // after "cc=<n> "
        std::optional<Kind> kind;
        std::string text;
        std::optional<std::string> rtf;
        std::optional<std::string> html = std::nullopt;
    };
    const std::string captured = "captured on first read";
    const Case cases[] = {
        {"plain text", text("hello there"), {}, captured, Kind::text, "hello there", std::nullopt},
        {"text with HTML keeps the HTML as its rich form",
         {{"UTF8_STRING", "bold move"}, {"text/html", "<b>bold</b> move"}},
         {},
         captured,
         Kind::text,
         "bold move",
         std::nullopt,
         "<b>bold</b> move"},
        {"text with RTF and HTML keeps both, as they came",
         {{"text/html", "<i>x</i> y"}, {"text/rtf", "{\\rtf1 x y}"}, {"UTF8_STRING", "x y"}},
         {},
         captured,
         Kind::text,
         "x y",
         "{\\rtf1 x y}",
         "<i>x</i> y"},
        {"Latin-1 STRING only", {{"STRING", "caf\xe9"}}, {}, captured, Kind::text, "caf\u00e9", std::nullopt},
        {"a picture with plain text is a picture",
         {{"image/png", png}, {"UTF8_STRING", "alt"}},
         {},
         captured,
         Kind::image,
         "",
         std::nullopt},
        {"rich text with a picture is text",
         {{"image/png", png}, {"text/html", "<p>caption</p>"}, {"UTF8_STRING", "caption"}},
         {},
         captured,
         Kind::text,
         "caption",
         std::nullopt,
         "<p>caption</p>"},
        {"an SVG type", {{"image/svg+xml", svgHeader.toUtf8() + "</svg>"}}, {}, captured, Kind::svg, "", std::nullopt},
        {"SVG as text", text("  <svg viewBox='0 0 1 1'></svg>\n"), {}, captured, Kind::svg, "", std::nullopt},
        {"a PDF file", {{"text/uri-list", uri(pdf)}}, {}, captured, Kind::file, "", std::nullopt},
        {"a video file from the file manager",
         {{"x-special/gnome-copied-files", "copy\n" + uri(video)}},
         {},
         captured,
         Kind::video,
         "",
         std::nullopt},
        {"audio files count as videos", {{"text/uri-list", uri(song)}}, {}, captured, Kind::video, "", std::nullopt},
        {"an SVG file of 5,000,000 bytes", {{"text/uri-list", uri(bigSvg)}}, {}, captured, Kind::svg, "", std::nullopt},
        {"an SVG file one byte larger is not read: its name is the text",
         {{"text/uri-list", uri(tooBigSvg)}, {"UTF8_STRING", tooBigSvg.toUtf8()}},
         {},
         captured,
         Kind::text,
         tooBigSvg.toStdString(),
         std::nullopt},
        {"a named pipe is not opened", namedOnly(pipe), {}, captured, Kind::text, pipe.toStdString(), std::nullopt},
        {"a link to the process's memory is not read",
         namedOnly(memory),
         {},
         captured,
         Kind::text,
         memory.toStdString(),
         std::nullopt},
        {"a password manager's copy",
         {{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}},
         {},
         "marked concealed/transient — not recorded",
         std::nullopt,
         "",
         std::nullopt},
        {"capture paused", text("while paused"), [this] { captureEnabled = false; }, "saving is paused — not recorded",
         std::nullopt, "", std::nullopt},
        {"a sequential paste running", text("mid-run"), [this] { store->ledger().sequentialPasteStarted(); },
         "Morvel is pasting several clips — not recorded", std::nullopt, "", std::nullopt},
        {"a copy right after our own write is still a copy", text("theirs, just after ours"),
         [this] {
             addText("ours");
             store->writeToClipboard(store->items().front(), false, false);
         },
         captured, Kind::text, "theirs, just after ours", std::nullopt},
        {"an ignored program", text("ignored"), [this] { excludedApps = {"Text Editor"}; },
         "Text Editor is on the ignored apps list — not recorded. types: UTF8_STRING(empty), "
         "text/plain;charset=utf-8(empty)",
         std::nullopt, "", std::nullopt},
        {"a program without a name is never ignored", text("nameless"),
         [this] {
             excludedApps = {""};
             windows.active = window(7, 77, "", "");
         },
         captured, Kind::text, "nameless", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        captureEnabled = true;
        excludedApps.clear();
        windows.active = editor;
        store->ledger().sequentialPasteEnded();
        store->ledger().clipboardTakenByMorvel();
        if (c.arrange)
            c.arrange();
        const std::size_t before = store->items().size();
        const Uuid newestBefore = before ? store->items().front().id : Uuid();
        const long cc = copy(c.offer);
        EXPECT_TRUE(hasLine(linesFor(cc), "cc=" + std::to_string(cc) + " " + c.line)) << captureLines.back();
        EXPECT_EQ(monitor->lastChangeCount(), cc);
        if (!c.kind) {
            EXPECT_EQ(store->items().size(), before);
            continue;
        }
        ASSERT_FALSE(store->items().empty());
        const ClipItem& clip = store->items().front();
        EXPECT_NE(clip.id, newestBefore);
        EXPECT_EQ(clip.content.kind(), *c.kind);
        if (*c.kind == Kind::text) {
            EXPECT_EQ(clip.content.text(), c.text);
        }
        const auto bytes = [](const HeapOptional<std::string>& form) {
            return form ? std::optional<std::string>(*form) : std::nullopt;
        };
        EXPECT_EQ(bytes(clip.details().rtfData), c.rtf);
        EXPECT_EQ(bytes(clip.details().htmlData), c.html);
        if (windows.active == editor) {
            EXPECT_EQ(clip.details().sourceApp.value_or(""), "Text Editor");
            EXPECT_EQ(clip.details().sourceAppID.value_or(""), "org.gnome.gedit");
        }
    }
    EXPECT_EQ(store->ledger().pendingSkips(), 0);
}

// The change line lists every type with the size of its data, and a form without bytes as 0 bytes.
TEST_F(ClipboardMonitorTest, TheChangeLineListsEachTypeWithItsSize)
{
    const long cc = copy({{"UTF8_STRING", "hello"}, {"text/html", ""}});
    EXPECT_TRUE(hasLine(linesFor(cc), "cc=" + std::to_string(cc)
                                          + " local change from Text Editor. types: UTF8_STRING(5B), text/html(0B)"));
}

// The selection thread reads UTF8_STRING first, while the owner still lives: a text that came so
// is not fetched again in another plain form (each form is one more round trip to the owner).
TEST(ClipboardMonitorNextFormTest, ATextReadFirstIsNotFetchedAgain)
{
    ClipboardSnapshot sofar;
    sofar.types = {"TIMESTAMP", "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "text/html"};
    sofar.asked = {"UTF8_STRING"};
    sofar.data["UTF8_STRING"] = "some words";
    EXPECT_EQ(ClipboardMonitor::nextForm(sofar, false), std::optional<QString>("text/html"));
    // An empty one does not serve: the next plain form is asked for.
    sofar.data["UTF8_STRING"] = "";
    EXPECT_EQ(ClipboardMonitor::nextForm(sofar, false), std::optional<QString>("text/plain;charset=utf-8"));
}

// The text kept from the plain forms of a copy, with the log on or off alike: UTF8_STRING as the
// program holds the text, not GTK's text/plain forms, which it writes with CRLF (Mousepad's copy,
// its types in its order); the next form when one came empty.
TEST_F(ClipboardMonitorTest, ThePlainTextKeptIsTheSameWhateverTheLog)
{
    struct Case {
        const char* name;
        MemoryClipboard::Offer offer;
        std::string text;
    };
    const Case cases[] = {
        {"a GTK program's lines",
         {{"GTK_TEXT_BUFFER_CONTENTS", "<binary>"},
          {"application/x-gtk-text-buffer-rich-text", "<rich>"},
          {"UTF8_STRING", "first line\nsecond line\n"},
          {"COMPOUND_TEXT", "first line\nsecond line\n"},
          {"TEXT", "first line\nsecond line\n"},
          {"STRING", "first line\nsecond line\n"},
          {"text/plain;charset=utf-8", "first line\r\nsecond line\r\n"},
          {"text/plain", "first line\r\nsecond line\r\n"}},
         "first line\nsecond line\n"},
        {"lines that end in CRLF where the program holds them so",
         {{"UTF8_STRING", "dos\r\nlines"}, {"text/plain;charset=utf-8", "dos\r\nlines"}},
         "dos\r\nlines"},
        {"an empty UTF8_STRING beside the text",
         {{"text/plain;charset=utf-8", "only here"}, {"UTF8_STRING", ""}},
         "only here"},
    };
    for (const bool logOn : {true, false}) {
        captureLogOn = logOn;
        monitor = std::make_unique<ClipboardMonitor>(captureServices());
        monitor->start();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (logOn ? ", log on" : ", log off"));
            copy(c.offer);
            ASSERT_FALSE(store->items().empty());
            EXPECT_EQ(store->items().front().content.text(), c.text);
        }
    }
}

// The next copy came while this one was read: what came is kept when it holds the forms the capture
// keeps the copy by (with the log on, they are read before the others), else the next copy is the
// copy.
TEST_F(ClipboardMonitorTest, ACopyCutShortByTheNextIsKeptWhenItsFormsCame)
{
    struct Case {
        const char* name;
        std::function<MemoryClipboard::Offer(int round)> offer;
        int formsTaken;
        std::optional<ClipContent::Kind> kept;
    };
    const Case cases[] = {
        {"a picture whose PNG came",
         [this](int round) {
             const QByteArray png = picture("PNG", 8 + round, 6);
             return MemoryClipboard::Offer{
                 {"UTF8_STRING", ""}, {"application/x-qt-image", png}, {"image/png", png}, {"image/bmp", png}};
         },
         2, ClipContent::Kind::image},
        {"a text whose HTML did not",
         [](int round) {
             const QByteArray words = "cut words " + QByteArray::number(round);
             return MemoryClipboard::Offer{{"UTF8_STRING", words}, {"text/html", "<b>" + words + "</b>"}};
         },
         1, std::nullopt},
    };
    int round = 0;
    for (const bool logOn : {true, false}) {
        captureLogOn = logOn;
        monitor = std::make_unique<ClipboardMonitor>(captureServices());
        monitor->start();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (logOn ? ", log on" : ", log off"));
            const std::size_t before = store->items().size();
            memoryClipboard.offerCutShort(c.offer(++round), c.formsTaken);
            const std::string next = "the next copy " + std::to_string(round);
            const long cc = copy(text(next.c_str()));
            ASSERT_EQ(store->items().size(), before + (c.kept ? 2 : 1));
            EXPECT_EQ(store->items()[0].content.text(), next);
            if (c.kept) {
                EXPECT_EQ(store->items()[1].content.kind(), *c.kept);
            }
            EXPECT_TRUE(monitor->settled(cc - 1));
        }
    }
}

// The bytes the process's heap holds (every thread's).
std::size_t heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A long text is kept once, as the clip: nothing of the capture (the copied bytes, a fingerprint,
// the record or the file written) holds a second copy once it is stored, whether it is worked out
// here or on another thread and written into a file of its own. The secret rules, made for the
// first text the process looks at and kept for its life, are made by a short copy before.
TEST_F(ClipboardMonitorTest, ALongTextIsHeldOnceOnceStored)
{
    using OffMainThread = CaptureServices::OffMainThread;
    const OffMainThread rightAway = [](std::function<void()> work, std::function<void()> then) {
        work();
        then();
    };
    struct Case {
        const char* name;
        OffMainThread elsewhere;
    };
    for (const auto& [name, elsewhere] : {Case{"here", {}}, Case{"elsewhere, into a file of its own", rightAway}}) {
        SCOPED_TRACE(name);
        monitor.reset();
        store.reset();
        offMainThread = elsewhere;
        open();
        CaptureServices services = captureServices();
        services.offMainThread = elsewhere;
        monitor = std::make_unique<ClipboardMonitor>(services);
        monitor->start();
        copy(text("a short text first"));

        QByteArray longText = name;
        for (int line = 0; longText.size() < (16 << 20); ++line)
            longText += "line " + QByteArray::number(line) + " of a long copied text, with some words in it\n";
        const std::size_t before = heapInUse();
        copy({{"UTF8_STRING", longText}});
        ASSERT_EQ(store->items().size(), 2u);
        ASSERT_EQ(store->items()[0].content.text().size(), static_cast<std::size_t>(longText.size()));
        const std::size_t held = heapInUse() - before;
        EXPECT_LT(static_cast<double>(held), 1.5 * static_cast<double>(longText.size()));
        EXPECT_EQ(QDir(store->dataFolder() + "/texts").entryList(QDir::Files).size(), elsewhere ? 1 : 0);
        store->clear(true);
    }
}

// A copied picture is made ready on another thread, and a payload file that no clip takes is not
// left behind.
TEST_F(ClipboardMonitorTest, APictureIsPreparedElsewhere)
{
    watchHandingOff();
    const auto runHandedOff = [this] {
        auto jobs = std::move(handedOff);
        handedOff.clear();
        for (auto& [work, then] : jobs) {
            work();
            then();
        }
    };
    const auto payloads = [this] { return QDir(store->imageDirectory()).entryList(QDir::Files).size(); };
    const auto kinds = [this] {
        std::vector<ClipContent::Kind> all;
        for (const auto& item : store->items())
            all.push_back(item.content.kind());
        return all;
    };
    using Kind = ClipContent::Kind;
    const QByteArray png = picture("PNG", 8, 6);

    const long first = copy({{"image/png", png}});
    ASSERT_EQ(handedOff.size(), 1u);
    EXPECT_TRUE(store->items().empty());
    EXPECT_FALSE(monitor->settled(first));
    runHandedOff();
    EXPECT_EQ(kinds(), std::vector<Kind>{Kind::image});
    EXPECT_TRUE(monitor->settled(first));
    EXPECT_EQ(payloads(), 1);

    // The same picture again is the clip there is.
    copy({{"image/png", png}});
    runHandedOff();
    EXPECT_EQ(store->items().size(), 1u);
    EXPECT_EQ(payloads(), 1);

    // Rich text with a picture is text: the picture is not prepared, and a short text is worked
    // out at once, with no trip to another thread and back.
    copy({{"image/png", picture("PNG", 9, 9)}, {"text/html", "<p>caption</p>"}, {"UTF8_STRING", "caption"}});
    EXPECT_TRUE(handedOff.empty());
    EXPECT_EQ(kinds().front(), Kind::text);
    EXPECT_EQ(payloads(), 1);

    // The watcher goes before its picture is ready: so does the picture's file.
    copy({{"image/jpeg", picture("JPEG", 12, 12)}});
    ASSERT_EQ(handedOff.size(), 1u);
    monitor.reset();
    runHandedOff();
    EXPECT_EQ(store->items().size(), 2u);
    EXPECT_EQ(payloads(), 1);
}

// Each copy is stored, or refused as sensitive, in the order made. A long text's analysis starts at
// once, beside those of the copies before it, so a slow one holds up the next copy by no more than
// its own time; a picture is compared with what the store holds, so its preparation starts when the
// copies before it are stored.
TEST_F(ClipboardMonitorTest, CopiesAreStoredInTheOrderMadeWhileTheirAnalysesRunSideBySide)
{
    watchHandingOff();
    // The analysis or preparation handed off n-th is over.
    const auto over = [this](std::size_t n) {
        auto& [work, then] = handedOff.at(n);
        std::exchange(work, nullptr)();
        std::exchange(then, nullptr)();
    };
    const auto longText = [](const char* name) {
        return name + std::string(" ") + std::string(ClipboardMonitor::textPreparedInPlace, '.');
    };
    const QByteArray png = picture("PNG", 8, 6);

    const long slow = copy(text(longText("slow").c_str()));
    const long secret = copy(text((longText("secret") + " AKIAIOSFODNN7EXAMPLE").c_str()));
    EXPECT_EQ(handedOff.size(), 2u);
    const long shortOne = copy(text("short"));
    const long firstPicture = copy({{"image/png", png}});
    const long samePicture = copy({{"image/png", png}});
    const long last = copy(text(longText("last").c_str()));
    EXPECT_EQ(handedOff.size(), 3u);  // the pictures wait for their turn
    over(2);
    over(1);
    EXPECT_TRUE(store->items().empty());
    for (const long cc : {slow, secret, shortOne, firstPicture, samePicture, last})
        EXPECT_FALSE(monitor->settled(cc)) << cc;

    over(0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"short", longText("slow")}));
    EXPECT_TRUE(monitor->settled(secret));
    EXPECT_FALSE(monitor->settled(firstPicture));
    ASSERT_EQ(handedOff.size(), 4u);
    over(3);
    ASSERT_EQ(handedOff.size(), 5u);  // the same picture is compared with the one just kept
    over(4);
    ASSERT_EQ(store->items().size(), 4u);
    EXPECT_EQ(store->items()[0].content.text(), longText("last"));
    EXPECT_EQ(store->items()[1].content.kind(), ClipContent::Kind::image);
    for (const long cc : {slow, secret, shortOne, firstPicture, samePicture, last})
        EXPECT_TRUE(monitor->settled(cc)) << cc;

    std::vector<std::string> order;
    for (const auto& line : captureLines)
        if (line.find(" captured on first read") != std::string::npos
            || line.find("looked sensitive") != std::string::npos)
            order.push_back(line);
    const auto captured = [](long cc) { return "cc=" + std::to_string(cc) + " captured on first read"; };
    EXPECT_EQ(order, (std::vector<std::string>{captured(slow),
                                               "text looked sensitive (API key) and blocking is on — not recorded",
                                               captured(secret), captured(shortOne), captured(firstPicture),
                                               captured(samePicture), captured(last)}));
}

TEST_F(ClipboardMonitorTest, OurOwnWritesAreOneChangeHoweverManyWerePending)
{
    addText("one");
    addText("two");
    for (const auto& item : store->items())
        ASSERT_TRUE(store->writeToClipboard(item, false, false));
    EXPECT_EQ(store->ledger().pendingSkips(), 2);
    const long cc = memoryClipboard.changeCount();
    scheduler.advance(ClipboardMonitor::pollInterval);
    EXPECT_EQ(linesFor(cc),
              std::vector<std::string>{"cc=" + std::to_string(cc) + " Morvel's own paste — not recorded"});
    EXPECT_EQ(store->ledger().pendingSkips(), 0);
    EXPECT_EQ(monitor->lastChangeCount(), cc);
    EXPECT_EQ(texts(), (std::vector<std::string>{"two", "one"}));
}

TEST_F(ClipboardMonitorTest, WhatIsThereAtStartIsNeverCaptured)
{
    monitor.reset();
    memoryClipboard.copyFromElsewhere("before launch");
    ClipboardMonitor late(captureServices());
    late.start();
    scheduler.advance(1);
    EXPECT_TRUE(store->items().empty());
    EXPECT_EQ(memoryClipboard.pendingReads(), 0u);
}

TEST_F(ClipboardMonitorTest, ACopyMadeWhilePausedStaysUncapturedAfterResuming)
{
    captureEnabled = false;
    const long cc = copy(text("secret plan"));
    captureEnabled = true;
    scheduler.advance(2);
    EXPECT_TRUE(store->items().empty());
    EXPECT_EQ(linesFor(cc), std::vector<std::string>{"cc=" + std::to_string(cc) + " saving is paused — not recorded"});
}

TEST_F(ClipboardMonitorTest, AnEmptyChangeWaitsWithOneLineUntilItsFormsLand)
{
    const long cc = copy({});
    scheduler.advance(1);
    EXPECT_EQ(linesFor(cc), std::vector<std::string>{"cc=" + std::to_string(cc)
                                                     + " clipboard empty for now — waiting for the copy to land"});
    memoryClipboard.replaceOffer(text("landed"));
    scheduler.advance(ClipboardMonitor::pollInterval);
    ASSERT_EQ(texts(), std::vector<std::string>{"landed"});
    EXPECT_TRUE(hasLine(linesFor(cc), "cc=" + std::to_string(cc) + " captured on first read"));
}

TEST_F(ClipboardMonitorTest, AnUnreadableCopyIsTriedTwelveTimesOverTenSecondsThenGivenUp)
{
    const long cc = seen(text(" \n\t "));
    const double start = scheduler.clock().now();
    scheduler.advance(10.0);
    EXPECT_FALSE(hasLine(captureLines, "cc=" + std::to_string(cc)
                                           + " GAVE UP after 12 attempts (remote=false, window 10.2s) — clip lost"));
    scheduler.advance(0.3);
    EXPECT_TRUE(hasLine(captureLines, "cc=" + std::to_string(cc)
                                          + " GAVE UP after 12 attempts (remote=false, window 10.2s) — clip lost"));
    int unreadable = 0;
    for (const auto& line : linesFor(cc))
        unreadable += line.find("still unreadable") != std::string::npos;
    EXPECT_EQ(unreadable, 12);
    EXPECT_TRUE(store->items().empty());
    EXPECT_LT(scheduler.clock().now() - start, 10.6);
}

TEST_F(ClipboardMonitorTest, DataThatLandsLateIsCapturedOnADeferredRead)
{
    const long cc = seen({{"image/png", QByteArray()}});
    memoryClipboard.replaceOffer({{"image/png", picture("PNG")}});
    scheduler.advance(0.25);
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_EQ(store->items().front().content.kind(), ClipContent::Kind::image);
    bool deferred = false;
    for (const auto& line : linesFor(cc))
        deferred |=
            line.rfind("cc=" + std::to_string(cc) + " captured on deferred attempt 1 (remote=false, read ", 0) == 0;
    EXPECT_TRUE(deferred);
}

TEST_F(ClipboardMonitorTest, ANewerCopyEndsAChainOfDeferredReadsSilently)
{
    const long first = copy(text("   "));
    scheduler.advance(1.0);
    const long second = copy(text("newer"));
    scheduler.advance(12);
    EXPECT_EQ(texts(), std::vector<std::string>{"newer"});
    for (const auto& line : linesFor(first))
        EXPECT_EQ(line.find("GAVE UP"), std::string::npos) << line;
    EXPECT_TRUE(hasLine(linesFor(second), "cc=" + std::to_string(second) + " captured on first read"));
}

TEST_F(ClipboardMonitorTest, ACopyFromAnotherDeviceIsReadLaterAndNamedSo)
{
    const long cc = seen({{"com.apple.is-remote-clipboard", ""}, {"UTF8_STRING", "from my phone"}});
    EXPECT_TRUE(store->items().empty());
    scheduler.advance(0.39);
    EXPECT_TRUE(store->items().empty());
    scheduler.advance(0.02);
    ASSERT_EQ(texts(), std::vector<std::string>{"from my phone"});
    EXPECT_EQ(store->items().front().details().sourceApp.value_or(""), "Nearby Device");
    EXPECT_FALSE(store->items().front().details().sourceAppID.has_value());
    EXPECT_TRUE(hasLine(linesFor(cc), "cc=" + std::to_string(cc)
                                          + " REMOTE clip detected; deferring first read. types: "
                                            "com.apple.is-remote-clipboard(empty), UTF8_STRING(empty)"));
}

TEST_F(ClipboardMonitorTest, AnOwnerThatDoesNotAnswerReadsAsEmptyAndIsLookedAtAgain)
{
    memoryClipboard.silent = true;
    const long cc = copy(text("slow owner"));
    EXPECT_EQ(monitor->lastChangeCount(), cc - 1);
    memoryClipboard.silent = false;
    scheduler.advance(ClipboardMonitor::pollInterval);
    EXPECT_EQ(texts(), std::vector<std::string>{"slow owner"});
}

// Files copied in file managers, with the bytes each sends: CRLF or LF line ends, a list ended by a
// NUL, a comment line; the file kept may be the list's last. Read with the log on and off.
TEST_F(ClipboardMonitorTest, FilesCopiedInFileManagersAreKept)
{
    struct Case {
        const char* name;
        std::function<MemoryClipboard::Offer(const QByteArray& kept, const QByteArray& other,
                                             const QByteArray& keptPath, const QByteArray& otherPath)>
            offer;
    };
    const Case cases[] = {
        {"pcmanfm, one file",
         [](const QByteArray& kept, const QByteArray&, const QByteArray&, const QByteArray&) {
             return MemoryClipboard::Offer{{"text/uri-list", kept + '\0'},
                                           {"x-special/gnome-copied-files", "copy\n" + kept + '\0'},
                                           {"application/x-kde-cutselection", ""}};
         }},
        {"pcmanfm, two files, the kept one last",
         [](const QByteArray& kept, const QByteArray& other, const QByteArray&, const QByteArray&) {
             return MemoryClipboard::Offer{{"text/uri-list", other + "\r\n" + kept + '\0'},
                                           {"x-special/gnome-copied-files", "copy\n" + other + "\n" + kept + '\0'},
                                           {"application/x-kde-cutselection", ""}};
         }},
        {"thunar",
         [](const QByteArray& kept, const QByteArray& other, const QByteArray& keptPath, const QByteArray& otherPath) {
             return MemoryClipboard::Offer{{"text/uri-list", other + "\r\n" + kept + "\r\n"},
                                           {"x-special/gnome-copied-files", "copy\n" + other + "\n" + kept},
                                           {"UTF8_STRING", otherPath + "\n" + keptPath}};
         }},
        {"caja",
         [](const QByteArray& kept, const QByteArray& other, const QByteArray& keptPath, const QByteArray& otherPath) {
             return MemoryClipboard::Offer{{"x-special/mate-copied-files", "copy\n" + other + "\n" + kept},
                                           {"text/uri-list", other + "\r\n" + kept + "\r\n"},
                                           {"UTF8_STRING", otherPath + "\n" + keptPath},
                                           {"text/plain", otherPath + "\r\n" + keptPath}};
         }},
        {"a Qt file manager",
         [](const QByteArray& kept, const QByteArray& other, const QByteArray&, const QByteArray&) {
             return MemoryClipboard::Offer{{"text/uri-list", other + "\r\n" + kept + "\r\n"}};
         }},
        {"a list with a comment and LF line ends",
         [](const QByteArray& kept, const QByteArray&, const QByteArray&, const QByteArray&) {
             return MemoryClipboard::Offer{{"text/uri-list", "# copied from a script\n" + kept + "\n"}};
         }},
    };
    int made = 0;
    for (const bool logOn : {true, false}) {
        captureLogOn = logOn;
        monitor = std::make_unique<ClipboardMonitor>(captureServices());
        monitor->start();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (logOn ? ", log on" : ", log off"));
            // A file of its own each time: the same bytes again would be the clip there is.
            const QString folder = root.path() + QStringLiteral("/copied/%1").arg(++made);
            QDir().mkpath(folder);
            const QString kept = writeFile(folder + "/Report one.pdf", "%PDF-1.4 report " + QByteArray::number(made));
            const QString other = writeFile(folder + "/notes.odt", "not kept as a file");
            copy(c.offer(QUrl::fromLocalFile(kept).toEncoded(), QUrl::fromLocalFile(other).toEncoded(), kept.toUtf8(),
                         other.toUtf8()));
            ASSERT_FALSE(store->items().empty());
            const ClipItem& clip = store->items().front();
            EXPECT_EQ(clip.content.kind(), ClipContent::Kind::file);
            EXPECT_EQ(clip.content.originalName(), "Report one.pdf");
        }
    }
}

// With the log off, a copy is read only as far as the capture needs: in the order it prefers the
// forms, stopping at the first that serves, so a form it never keeps (a private type, a second
// picture) is never fetched. With the log on, every form is, for its size in the log.
TEST_F(ClipboardMonitorTest, WithTheLogOffOnlyTheFormsTheCaptureNeedsAreRead)
{
    using Kind = ClipContent::Kind;
    const QByteArray png = picture("PNG", 8, 6);
    const QByteArray large(8 << 20, 'x');
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)";
    const QString pdf = writeFile(root.path() + "/Minutes.pdf", "%PDF-1.4 minutes");
    struct Case {
        const char* name;
        bool logOn;
        MemoryClipboard::Offer offer;
        QStringList asked;
        Kind kind;
    };
    const Case cases[] = {
        {"text beside a private 8 MB form",
         false,
         {{"UTF8_STRING", "beside a private form"}, {"application/x-private", large}},
         {"UTF8_STRING"},
         Kind::text},
        {"text with HTML beside its picture",
         false,
         {{"text/html", "<b>rich</b> words"}, {"image/png", png}, {"UTF8_STRING", "rich words"}},
         {"UTF8_STRING", "text/html"},
         Kind::text},
        {"a picture in two encodings with a caption",
         false,
         {{"image/bmp", large}, {"image/png", png}, {"UTF8_STRING", "a caption"}},
         {"UTF8_STRING", "image/png"},
         Kind::image},
        {"an SVG with its text", false, {{"image/svg+xml", svg}, {"UTF8_STRING", svg}}, {"image/svg+xml"}, Kind::svg},
        {"a file with its path as text",
         false,
         {{"UTF8_STRING", pdf.toUtf8()}, {"text/uri-list", QUrl::fromLocalFile(pdf).toEncoded() + "\r\n"}},
         {"UTF8_STRING", "text/uri-list"},
         Kind::file},
        {"the log on: the capture's forms first, then every other but the second picture",
         true,
         {{"UTF8_STRING", "logged"}, {"application/x-private", large}, {"image/bmp", large}, {"image/png", png}},
         {"UTF8_STRING", "image/png", "application/x-private"},
         Kind::image},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        captureLogOn = c.logOn;
        monitor = std::make_unique<ClipboardMonitor>(captureServices());
        monitor->start();
        memoryClipboard.asked.clear();
        copy(c.offer);
        EXPECT_EQ(memoryClipboard.asked, c.asked);
        ASSERT_FALSE(store->items().empty());
        EXPECT_EQ(store->items().front().content.kind(), c.kind);
    }
}

// The program that made the copy is the one whose window owned the clipboard, even when another
// window is in front by the time the copy is read (the copying program has quit).
TEST_F(ClipboardMonitorTest, TheSourceIsTheProgramThatOwnedTheClipboard)
{
    memoryClipboard.ownerWindow = window(0x600001, 777, "xterm", "XTerm");
    windows.active = window(0x700001, 888, "mousepad", "Mousepad", "org.xfce.mousepad");
    copy(text("from the terminal"));
    ASSERT_EQ(texts(), std::vector<std::string>{"from the terminal"});
    EXPECT_EQ(store->items().front().details().sourceApp.value_or(""), "XTerm");
    EXPECT_EQ(store->items().front().details().sourceAppID.value_or(""), "xterm");
}

// A copy from a page in a browser of the Chromium family names the page; the clip keeps it with the
// site's name. The same bytes from another program, or an address that does not parse, give none.
TEST_F(ClipboardMonitorTest, ABrowsersCopyKeepsThePageItCameFrom)
{
    const auto fromPage = [](const char* words, const char* address) {
        return MemoryClipboard::Offer{{"UTF8_STRING", words}, {"chromium/x-source-url", address}};
    };
    struct Case {
        const char* name;
        WindowInfo owner;
        MemoryClipboard::Offer offer;
        std::optional<std::string> url;
        std::optional<std::string> site;
    } cases[] = {
        {"Chromium", window(0x600001, 501, "chromium", "Chromium", "chromium"),
         fromPage("the quarterly numbers", "https://www.example.com/reports/q3"), "https://www.example.com/reports/q3",
         "Example"},
        {"a local page", window(0x600001, 501, "chromium", "Chromium", "chromium"),
         fromPage("a local page's words", "file:///home/sam/notes.html"), "file:///home/sam/notes.html", std::nullopt},
        {"an address that does not parse", window(0x600001, 501, "chromium", "Chromium", "chromium"),
         fromPage("odd words", "not an address"), std::nullopt, std::nullopt},
        {"no address with the copy", window(0x600001, 501, "chromium", "Chromium", "chromium"),
         text("from the address bar"), std::nullopt, std::nullopt},
        {"not a browser", window(0x600002, 502, "code", "Code", "code"),
         fromPage("from an editor built on Chromium", "vscode-file://vscode-app/workbench.html"), std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memoryClipboard.ownerWindow = c.owner;
        memoryClipboard.asked.clear();
        copy(c.offer);
        ASSERT_FALSE(store->items().empty());
        const ClipItem& clip = store->items().front();
        EXPECT_EQ(clip.content.text(), c.offer.front().second.toStdString());
        EXPECT_EQ(clip.details().sourceURL.value_or(""), c.url.value_or(""));
        EXPECT_EQ(clip.details().sourceSiteName.value_or(""), c.site.value_or(""));
        // The address is read with the copy, at once, while its owner is there.
        const bool offered = std::any_of(c.offer.begin(), c.offer.end(),
                                         [](const auto& form) { return form.first == "chromium/x-source-url"; });
        EXPECT_EQ(memoryClipboard.asked.contains("chromium/x-source-url"), offered);
    }
}

// The clipboard tells of each change: while nothing changes, nothing is looked at.
TEST_F(ClipboardMonitorTest, AnIdleWatcherWakesForNothing)
{
    copy(text("one copy"));
    ASSERT_EQ(texts(), std::vector<std::string>{"one copy"});
    scheduler.advance(60);  // whatever the store does after a copy is done by now
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}
}
}
