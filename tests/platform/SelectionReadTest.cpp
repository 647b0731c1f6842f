#include "platform/clipboard/QtClipboard.h"
#include "platform/clipboard/X11SelectionThread.h"
#include "tests/platform/SelectionOwner.h"
#include "tests/platform/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <xcb/xcb.h>

namespace morvel {
namespace {

bool haveXclip()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb")
           && !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty();
}

// xclip owning the clipboard with one form, until it is stopped or another owner comes.
struct Xclip {
    Xclip(const QString& type, const QByteArray& bytes)
    {
        file.open();
        file.write(bytes);
        file.flush();
        process.start(QStringLiteral("xclip"),
                      {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                       QStringLiteral("-t"), type, QStringLiteral("-i"), file.fileName()});
        process.waitForStarted();
    }
    ~Xclip()
    {
        process.kill();
        process.waitForFinished();
    }
    QTemporaryFile file;
    QProcess process;
};

// Every offered form, in the owner's order.
std::optional<QString> everyForm(const ClipboardSnapshot& sofar)
{
    for (const auto& type : sofar.types)
        if (!sofar.asked.contains(type))
            return type;
    return std::nullopt;
}

ClipboardSnapshot read(Clipboard& clipboard, Clipboard::NextForm next = everyForm)
{
    std::optional<ClipboardSnapshot> answer;
    clipboard.read(std::move(next), [&answer](ClipboardSnapshot snapshot) { answer = std::move(snapshot); });
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
    return answer.value_or(ClipboardSnapshot{});
}

TEST(SelectionReadTest, CountsCopiesReadsTheirFormsAndSeesTheirOwnerGo)
{
    if (!haveXclip())
        GTEST_SKIP() << "needs an X display and xclip";
    QtClipboard clipboard;
    std::vector<long> gone;
    clipboard.setOwnerGoneHandler([&gone](long cc) { gone.push_back(cc); });
    ASSERT_TRUE(waitUntil([&] { return clipboard.watching(); }));
    const long start = clipboard.changeCount();

    auto owner = std::make_unique<Xclip>(QStringLiteral("UTF8_STRING"), "from xclip");
    ASSERT_TRUE(waitUntil([&] { return clipboard.changeCount() == start + 1; }));
    EXPECT_FALSE(clipboard.ownsContent());
    const auto snapshot = read(clipboard);
    EXPECT_EQ(snapshot.changeCount, start + 1);
    EXPECT_EQ(snapshot.types, QStringList{QStringLiteral("UTF8_STRING")});
    EXPECT_EQ(snapshot.asked, snapshot.types);
    EXPECT_EQ(snapshot.first({QStringLiteral("UTF8_STRING")}).value_or(""), "from xclip");

    // The owner quits: no change is counted, and the manager hears of it.
    owner.reset();
    ASSERT_TRUE(waitUntil([&] { return !gone.empty(); }));
    EXPECT_EQ(gone, std::vector<long>{start + 1});
    EXPECT_EQ(clipboard.changeCount(), start + 1);
    EXPECT_TRUE(read(clipboard).types.isEmpty());

    // Our own writes count once, at the write, and are read without asking the X server.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("ours"));
    EXPECT_TRUE(clipboard.write(data));
    EXPECT_EQ(clipboard.changeCount(), start + 2);
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(clipboard.changeCount(), start + 2);
    EXPECT_TRUE(clipboard.ownsContent());
    const auto own = read(clipboard);
    EXPECT_TRUE(own.own);
    EXPECT_TRUE(own.types.contains("text/plain"));
}

TEST(SelectionReadTest, ALargePictureComesWholeInPieces)
{
    if (!haveXclip())
        GTEST_SKIP() << "needs an X display and xclip";
    QtClipboard clipboard;
    QImage noise(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, static_cast<QRgb>((x * 7919u) ^ (y * 104729u) ^ (x * y)));
    QTemporaryFile png;
    png.setFileTemplate(QStringLiteral("XXXXXX.png"));
    ASSERT_TRUE(png.open());
    ASSERT_TRUE(noise.save(&png, "PNG"));
    png.flush();
    png.seek(0);
    const QByteArray bytes = png.readAll();
    ASSERT_GT(bytes.size(), 1 << 20);  // far above one request: an INCR transfer

    ASSERT_TRUE(waitUntil([&] { return clipboard.watching(); }));
    const long before = clipboard.changeCount();
    Xclip owner(QStringLiteral("image/png"), bytes);
    ASSERT_TRUE(waitUntil([&] { return clipboard.changeCount() > before; }));
    const auto snapshot = read(clipboard);
    EXPECT_EQ(snapshot.first({QStringLiteral("image/png")}).value_or(QByteArray()), bytes);
}

// An owner that takes the clipboard and then never answers: reads end empty after their time-out
// while the main thread goes on.
TEST(SelectionReadTest, AnOwnerThatNeverAnswersBlocksNothing)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    xcb_connection_t* hung = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(hung));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(hung)).data;
    const xcb_window_t window = xcb_generate_id(hung);
    xcb_create_window(hung, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(hung, xcb_intern_atom(hung, 0, 9, "CLIPBOARD"), nullptr);
    ASSERT_NE(atom, nullptr);

    std::atomic<bool> answered{false};
    ClipboardSnapshot snapshot;
    X11SelectionThread::Limits limits;
    limits.targetsTimeout = 0.3;
    X11SelectionThread selection(qgetenv("DISPLAY"), {}, limits);
    ASSERT_TRUE(waitUntil([&] { return selection.connected(); }));
    waitUntil([] { return false; }, 100);
    const long before = selection.changeCount();
    xcb_set_selection_owner(hung, window, atom->atom, XCB_CURRENT_TIME);
    xcb_flush(hung);
    std::free(atom);
    ASSERT_TRUE(waitUntil([&] { return selection.changeCount() == before + 1; }));

    QElapsedTimer timer;
    timer.start();
    selection.read(everyForm, [&](ClipboardSnapshot result) {
        snapshot = std::move(result);
        answered = true;
    });
    EXPECT_LT(timer.elapsed(), 20);  // the caller never waits
    ASSERT_TRUE(waitUntil([&] { return answered.load(); }, 3000));
    EXPECT_TRUE(snapshot.types.isEmpty());
    EXPECT_LT(timer.elapsed(), 2000);
    xcb_disconnect(hung);
}

TEST(SelectionReadTest, AReadStopsAtItsSizeLimit)
{
    if (!haveXclip())
        GTEST_SKIP() << "needs an X display and xclip";
    X11SelectionThread::Limits limits;
    limits.maxBytes = 100000;
    X11SelectionThread selection(qgetenv("DISPLAY"), {}, limits);
    ASSERT_TRUE(waitUntil([&] { return selection.connected(); }));
    const long before = selection.changeCount();
    Xclip owner(QStringLiteral("text/plain"), QByteArray(400000, 'x'));
    ASSERT_TRUE(waitUntil([&] { return selection.changeCount() > before; }));
    std::atomic<bool> answered{false};
    ClipboardSnapshot snapshot;
    selection.read(everyForm, [&](ClipboardSnapshot result) {
        snapshot = std::move(result);
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return answered.load(); }));
    EXPECT_EQ(snapshot.types, QStringList{QStringLiteral("text/plain")});
    EXPECT_TRUE(snapshot.data.empty());
}

// A program that copies and quits at once, as xterm does when its shell ends: its copy is read the
// moment it takes the clipboard, while it is still there, together with the window of the program
// (not the clipboard's own window of the toolkit, and not whichever window comes to the front).
// A copy's text and its types are asked for together: the copying program is waited for once, not
// once for each.
TEST(SelectionReadTest, ACopysTextAndTypesAreAskedForTogether)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    std::mutex mutex;
    std::vector<ClipboardSnapshot> changes;
    X11SelectionThread::Callbacks callbacks;
    callbacks.changed = [&](ClipboardSnapshot snapshot) {
        std::lock_guard lock(mutex);
        changes.push_back(std::move(snapshot));
    };
    X11SelectionThread selection(qgetenv("DISPLAY"), callbacks);
    selection.watch(everyForm);
    ASSERT_TRUE(waitUntil([&] { return selection.connected(); }));

    testing::SelectionOwner owner({.forms = {{"UTF8_STRING", "asked for together"}}, .firstBatch = 2});
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return !changes.empty();
    }));
    EXPECT_EQ(owner.firstBatch(), (std::vector<QByteArray>{"UTF8_STRING", "TARGETS"}));
    std::lock_guard lock(mutex);
    EXPECT_EQ(changes.front().types, QStringList{"UTF8_STRING"});
    EXPECT_EQ(changes.front().first({QStringLiteral("UTF8_STRING")}).value_or(""), "asked for together");
}

// Its program is named whether the window manager listed its window yet or not.
TEST(SelectionReadTest, ACopyIsReadTheMomentItIsMadeWithItsProgram)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed" : "not listed yet");
        std::mutex mutex;
        std::vector<ClipboardSnapshot> changes;
        X11SelectionThread::Callbacks callbacks;
        callbacks.changed = [&](ClipboardSnapshot snapshot) {
            std::lock_guard lock(mutex);
            changes.push_back(std::move(snapshot));
        };
        X11SelectionThread selection(qgetenv("DISPLAY"), callbacks);
        selection.watch(everyForm);
        ASSERT_TRUE(waitUntil([&] { return selection.connected(); }));

        testing::SelectionOwner owner({.forms = {{"UTF8_STRING", "copied, then gone"}},
                                       .quitAfterMs = 200,  // before a quarter-second look
                                       .wmClass = QByteArray("quickquit\0QuickQuit\0", 20),
                                       .listed = listed});
        ASSERT_TRUE(waitUntil([&] {
            std::lock_guard lock(mutex);
            return !changes.empty();
        }));
        ASSERT_TRUE(waitUntil([&] { return owner.gone(); }));
        std::lock_guard lock(mutex);
        ASSERT_EQ(changes.size(), 1u);
        const ClipboardSnapshot& change = changes.front();
        EXPECT_EQ(change.changeCount, selection.changeCount());
        EXPECT_EQ(change.first({QStringLiteral("UTF8_STRING")}).value_or(""), "copied, then gone");
        ASSERT_TRUE(change.source.has_value());
        EXPECT_EQ(change.source->id, owner.programWindow());
        EXPECT_EQ(change.source->wmClassName, QStringLiteral("QuickQuit"));
    }
}

// The copies a watching selection thread hands on, from its own thread.
struct Watched {
    explicit Watched(X11SelectionThread::Limits limits = {})
    {
        X11SelectionThread::Callbacks callbacks;
        callbacks.changed = [this](ClipboardSnapshot snapshot) {
            std::lock_guard lock(mutex);
            changes.push_back(std::move(snapshot));
        };
        selection = std::make_unique<X11SelectionThread>(qgetenv("DISPLAY"), callbacks, limits);
        selection->watch(everyForm);
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return changes.size();
    }
    std::vector<ClipboardSnapshot> taken()
    {
        std::lock_guard lock(mutex);
        return changes;
    }
    std::mutex mutex;
    std::vector<ClipboardSnapshot> changes;
    std::unique_ptr<X11SelectionThread> selection;
};

QByteArray noiseBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919) ^ (i >> 7));
    return bytes;
}

// A picture is sent in pieces and another program copies before the last one: the picture's owner
// goes on sending it, and both copies are handed on whole, in order (the screenshot piped into
// xclip, then a text copied right away).
TEST(SelectionReadTest, ACopyBeingSentWhenAnotherComesIsReadToItsEnd)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    Watched watched;
    ASSERT_TRUE(waitUntil([&] { return watched.selection->connected(); }));
    const QByteArray picture = noiseBytes(600 * 1024);
    const int pieces = 600 / 16 + 2;  // the last one empty
    testing::SelectionOwner first({.forms = {{"image/png", picture}}, .pieceBytes = 16 * 1024, .pieceMs = 20});
    ASSERT_TRUE(waitUntil([&] { return first.pieces() >= 3; }));
    testing::SelectionOwner next({.forms = {{"UTF8_STRING", "copied right after"}}});
    ASSERT_LT(first.pieces(), pieces);
    ASSERT_TRUE(waitUntil([&] { return watched.count() == 2; }));
    // The owner counts a piece once it is written: the last may be read before that.
    EXPECT_TRUE(waitUntil([&] { return first.pieces() == pieces; }));
    const auto changes = watched.taken();
    EXPECT_LT(changes[0].changeCount, changes[1].changeCount);
    EXPECT_EQ(changes[0].first({QStringLiteral("image/png")}).value_or(QByteArray()), picture);
    EXPECT_EQ(changes[1].first({QStringLiteral("UTF8_STRING")}).value_or(""), "copied right after");
}

// The same with xclip, as `maim | xclip -t image/png` leaves it: a text copied while xclip sends the
// picture.
TEST(SelectionReadTest, APictureXclipIsSendingWhenAnotherCopyComesIsReadToItsEnd)
{
    if (!haveXclip())
        GTEST_SKIP() << "needs an X display and xclip";
    Watched watched;
    ASSERT_TRUE(waitUntil([&] { return watched.selection->connected(); }));
    const QByteArray picture = noiseBytes(1600 * 1024);
    const long before = watched.selection->changeCount();
    Xclip first(QStringLiteral("image/png"), picture);
    ASSERT_TRUE(waitUntil([&] { return watched.selection->changeCount() > before; }));
    waitUntil([] { return false; }, 100);
    testing::SelectionOwner next({.forms = {{"UTF8_STRING", "copied right after"}}});
    ASSERT_TRUE(waitUntil([&] { return watched.count() == 2; }));
    const auto changes = watched.taken();
    EXPECT_EQ(changes[0].first({QStringLiteral("image/png")}).value_or(QByteArray()).size(), picture.size());
    EXPECT_EQ(changes[1].first({QStringLiteral("UTF8_STRING")}).value_or(""), "copied right after");
}

// Owners that answer wrongly: a list of no types at all (no storage to copy from), bytes that are
// no list of types, pieces that stop coming, pieces beyond the size limit. Each read ends within
// its bounds with what could be read, and the next copy is read as ever.
TEST(SelectionReadTest, OwnersThatAnswerWronglyCostNoMoreThanTheirBounds)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    X11SelectionThread::Limits limits;
    limits.chunkTimeout = 0.3;
    limits.maxBytes = 64 * 1024;
    Watched watched(limits);
    ASSERT_TRUE(waitUntil([&] { return watched.selection->connected(); }));
    const QByteArray picture = noiseBytes(48 * 1024);
    struct Case {
        const char* name;
        testing::SelectionOwner::Options owner;
        QStringList types;
    };
    const Case cases[] = {
        {"no types at all",
         {.forms = {{"image/png", picture}}, .targetsAnswer = std::pair<std::uint8_t, QByteArray>{32, {}}},
         {}},
        {"five bytes for the types",
         {.forms = {{"image/png", picture}}, .targetsAnswer = std::pair<std::uint8_t, QByteArray>{8, "TARGS"}},
         {}},
        {"pieces that stop coming",
         {.forms = {{"image/png", picture}}, .pieceBytes = 8 * 1024, .piecesSent = 2},
         {"image/png"}},
        {"pieces beyond the size limit",
         {.forms = {{"image/png", noiseBytes(96 * 1024)}}, .pieceBytes = 16 * 1024},
         {"image/png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = watched.count();
        {
            testing::SelectionOwner owner(c.owner);
            ASSERT_TRUE(waitUntil([&] { return watched.count() == before + 1; }));
        }
        const ClipboardSnapshot read = watched.taken().back();
        EXPECT_EQ(read.types, c.types);
        EXPECT_FALSE(read.first({QStringLiteral("image/png")}).has_value());

        testing::SelectionOwner next({.forms = {{"image/png", picture}}, .pieceBytes = 8 * 1024});
        ASSERT_TRUE(waitUntil([&] { return watched.count() == before + 2; }));
        EXPECT_EQ(watched.taken().back().first({QStringLiteral("image/png")}).value_or(QByteArray()), picture);
    }
}
}
}
