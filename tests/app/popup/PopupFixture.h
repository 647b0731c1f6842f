/*
 * Drives a real popup view in tests and keeps what it asks of the outside world in plain members.
 * popupServices wires the view's callbacks to those members: some append to a list or raise a
 * counter, others hand back an answer the test has set. A test adds clips, calls makeView, acts on
 * the view and then reads the lists, the strip or the clipboard. The callbacks hold the fixture's
 * `this`, so a view or a services value must not outlive the fixture.
 */
#pragma once
#include "app/popup/ClipboardPopupView.h"
#include "app/shell/AppState.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/shell/SettingsStore.h"
#include "app/store/ClipDatabase.h"
#include "app/store/ClipSearchIndex.h"
#include "platform/testing/FakeLoginItem.h"
#include "tests/app/store/StoreFixture.h"

#include <QCoreApplication>
#include <QMimeData>
#include <deque>
#include <memory>

namespace morvel::testing {

// A popup view over a real store (temporary SQLite file) and settings, with every outside
// operation recorded: what the popup asks of the panel, the paste simulator, the prompts and the
// other windows. The answers of prompts and alerts, the focus in the target window, the modifier
// keys and whether the popup is visible are set by the test.
class PopupFixture : public StoreFixture {
protected:
    // `defaults` comes from the base fixture and so exists already. `loginItem` is a member of
    // this class and has to be declared before `settings`, because members are built in order of
    // declaration.
    PopupFixture() : settings(*defaults, loginItem), helperTips(*defaults) {}

    ClipboardPopupView& makeView(bool pasteBoard = false)
    {
        // A test that adds clips first has opened the store itself; opening it here only when
        // there is none leaves those clips in place.
        if (!store)
            open();
        // The new view is complete before the assignment destroys the old one. A reference
        // returned by an earlier call dangles from here on, so a test that makes a second view
        // must stop using the first.
        view = std::make_unique<ClipboardPopupView>(popupServices(), pasteBoard, 0);
        view->cameOnScreen();
        settle();
        return *view;
    }

    // Callbacks read the members when they are called, so a test can change `modifiers`,
    // `popupVisible` or an answer after the view is made. The store is dereferenced right here and
    // must be open before.
    PopupServices popupServices()
    {
        PopupServices s(*store, settings, appState, helperTips, scheduler, searchIndex);
        s.calendar = [] { return Calendar::utc(); };
        // The strip's searches run at once, or wait in `heldJobs` while `holdJobs` is set.
        s.runOffMainThread = [this](std::function<void()> job) {
            // A held job is run by the test itself, by index and in whatever order it likes, which
            // is how late and stale results are produced.
            if (holdJobs)
                heldJobs.push_back(std::move(job));
            else
                job();
        };
        s.modifiers = [this] { return modifiers; };
        s.reduceMotion = [this] { return reduceMotion; };
        s.popupVisible = [this] { return popupVisible; };
        // `then` runs before this returns, so what the view does after closing has happened by the
        // test's next line. `popupVisible` is left alone; a test that needs it false sets it.
        s.hidePopup = [this](bool fast, std::function<void()> then) {
            hides.push_back(fast);
            if (then)
                then();
        };
        s.pasteAfterClosing = [this](std::function<void()> then) {
            ++pastesAfterClosing;
            if (then)
                then();
        };
        s.pasteTarget = [this] { return focus.kind; };
        s.pasteFocus = [this] { return focus; };
        // Only the delay is kept. The second argument is unnamed and never called, so what the
        // view wanted to run after this paste does not happen.
        s.pasteIntoFrontmostApp = [this](double after, std::function<void()>) { pastesIntoFront.push_back(after); };
        s.startSequentialPaste = [this](const std::vector<ClipItem>& items, bool sendEach) {
            std::vector<std::string> run;
            for (const auto& item : items)
                run.push_back(std::string(item.content.isText() ? item.content.text() : item.content.filename()));
            sequentialPastes.push_back(run);
            lastSendEach = sendEach;
        };
        s.pasteInto = [this](const std::vector<ClipItem>& items, const WindowInfo& target) {
            std::string run;
            for (const auto& item : items)
                run += (run.empty() ? "" : "|")
                       + std::string(item.content.isText() ? item.content.text() : item.content.filename());
            pastesInto.push_back(run + " -> " + target.title.toStdString());
        };
        s.pasteAccessAllowed = [this] { return pasteAllowed; };
        s.pasteAccessFixing = [this] { return pasteFixing; };
        s.fixPasteAccess = [this] { pasteFixing = true; };
        s.composeMoodBoardSVG = [this](const std::vector<ClipItem>& pictures) -> std::optional<QString> {
            moodBoardPictures = pictures.size();
            return QStringLiteral("<svg/>");
        };
        s.composeMoodBoardPNG = [](const std::vector<ClipItem>&) -> std::optional<QByteArray> {
            return QByteArray("PNGDATA");
        };
        s.toast = [this](const QString& message, const QString& icon) {
            popupToasts.push_back((icon + QLatin1Char(' ') + message).toStdString());
        };
        s.captureLog = [this](const std::function<QString()>& message) { logLines.push_back(message().toStdString()); };
        s.systemLog = [this](const QString& line) { systemLogLines.push_back(line.toStdString()); };
        // Recorded as title, initial text and confirm label joined by "|". The prompt answers at
        // once with `nameAnswer`, which is nullopt until a test sets it.
        s.promptForName = [this](const QString& title, const QString& initial, const QString& confirm) {
            prompts.push_back((title + QLatin1Char('|') + initial + QLatin1Char('|') + confirm).toStdString());
            return nameAnswer;
        };
        s.promptForNote = [this](const QString& initial) {
            prompts.push_back(("note|" + initial).toStdString());
            return noteAnswer;
        };
        s.confirmDelete = [this](const QString& message, const QString& informative) {
            alerts.push_back((message + QLatin1Char('|') + informative).toStdString());
            return deleteConfirmed;
        };
        s.promptRenamePinboard = [this](const std::string& name) { prompts.push_back("rename|" + name); };
        s.confirmDeletePinboard = [this](const std::string& name) { prompts.push_back("delete|" + name); };
        s.beep = [this] { ++beeps; };
        s.openURL = [this](const QUrl& url) { openedURLs.push_back(url.toString().toStdString()); };
        s.openLibrary = [this](std::optional<Uuid> clip) { libraryOpens.push_back(clip); };
        s.openSettings = [this] { ++settingsOpens; };
        // Assigned once instead of through a callback, so a test that restricts `windows` has to
        // do so before makeView.
        s.appWindows = windows;
        s.openPasteBoard = [this] { ++pasteBoardOpens; };
        s.showNotchZonePreview = [this] { ++zonePreviews; };
        s.runningApps = [this] { return running; };
        s.dropTarget = [this](QPointF) {
            ++dropLookups;
            return windowUnderPointer;
        };
        s.showDropHint = [this](const QString& message, const std::optional<WindowInfo>&, QPointF) {
            hints.push_back(message.toStdString());
        };
        s.hideDropHint = [this] { ++hintHides; };
        s.pointerPosition = [this] { return pointer; };
        s.presentMenu = [this](MenuSpec menu, QPointF) { shownMenu = std::move(menu); };
        return s;
    }

    // Handles the events already waiting, queued signals and calls among them, and returns without
    // waiting for work still running on another thread.
    static void settle() { QCoreApplication::processEvents(); }

    // The clip of a text, added as a new clip now.
    Uuid add(const std::string& text)
    {
        // The id is read from the front of the list, which relies on the store putting the new
        // clip first.
        addText(text);
        return store->items().front().id;
    }
    Uuid addImage(int width = 40, int height = 30)
    {
        store->addImageData(picture("PNG", width, height), std::nullopt, std::nullopt);
        return store->items().front().id;
    }
    // The store as one kept before pictures' sizes were: the pictures are measured from their files.
    void forgetPictureSizes()
    {
        // The store is closed before the file is opened a second time. This replaces the store
        // object, so call it before makeView, whose services are built from the store of that
        // moment.
        store.reset();
        {
            // The inner scope ends the direct connection before open() takes the file again.
            auto database = ClipDatabase::open(dataPath("morvel.store").toStdString());
            // A failed ASSERT returns from this function only: the calling test goes on with
            // `store` still empty.
            ASSERT_TRUE(database);
            for (const ClipRecord& record : database->fetchAll().value_or(std::vector<ClipRecord>()))
                database->update(record.id, {{ClipDatabase::Column::pixelSize, ClipDatabase::Value()}});
            ASSERT_FALSE(database->save());
        }
        open();
    }
    const ClipItem& item(const Uuid& id) const
    {
        // The reference points into the store's own list, so look the clip up again after a change
        // of the store. An unknown id throws, which ends the test instead of passing a null on.
        for (const auto& each : store->items())
            if (each.id == id)
                return each;
        throw std::runtime_error("no such clip");
    }

    // The texts (or file names) of the strip, left to right.
    std::vector<std::string> strip() const
    {
        // Reads the `view` member, so makeView must have run; a view a test builds for itself is
        // not seen here.
        std::vector<std::string> result;
        for (const ClipItem* each : view->search()->filtered())
            result.push_back(std::string(each->content.isText() ? each->content.text() : each->content.filename()));
        return result;
    }

    std::vector<std::string> titles(const MenuSpec& menu) const
    {
        std::vector<std::string> result;
        for (const auto& entry : menu)
            result.push_back(entry.kind == MenuEntry::Kind::separator ? "—" : entry.title.toStdString());
        return result;
    }
    const MenuEntry& entry(const MenuSpec& menu, const char* title) const
    {
        for (const auto& each : menu)
            if (each.title == QString::fromUtf8(title))
                return each;
        throw std::runtime_error(std::string("no entry ") + title);
    }
    // Chooses an entry; its action runs after the menu has closed.
    void choose(const MenuSpec& menu, const char* title)
    {
        entry(menu, title).action();
        settle();
    }

    QString clipboardText() const { return memoryClipboard.text(); }
    QStringList formats() const
    {
        return memoryClipboard.mimeData() ? memoryClipboard.mimeData()->formats() : QStringList();
    }
    // A clip's id as QML hands it.
    static QString id(const Uuid& clip) { return QString::fromStdString(clip.toString()); }

    FakeLoginItem loginItem;
    SettingsStore settings;
    AppState appState;
    HelperTipStore helperTips;
    ClipSearchIndex searchIndex;
    std::unique_ptr<ClipboardPopupView> view;

    bool holdJobs = false;
    std::vector<std::function<void()>> heldJobs;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool reduceMotion = false;
    bool popupVisible = true;
    PasteFocus focus{PasteTargetKind::textInput, false, std::string("org.example.Editor")};
    bool pasteAllowed = true;
    bool pasteFixing = false;
    std::optional<QString> nameAnswer;
    std::optional<QString> noteAnswer;
    bool deleteConfirmed = false;
    std::vector<RunningApp> running;

    std::vector<bool> hides;
    int pastesAfterClosing = 0;
    std::vector<double> pastesIntoFront;
    std::vector<std::vector<std::string>> sequentialPastes;
    // "text|file name -> window title" per run of pastes into a dropped-on window.
    std::vector<std::string> pastesInto;
    std::optional<WindowInfo> windowUnderPointer;
    int dropLookups = 0;
    std::vector<std::string> hints;
    int hintHides = 0;
    QPointF pointer;
    // Starts true so that a check for false can only pass once a sequential paste has run with
    // false.
    bool lastSendEach = true;
    std::size_t moodBoardPictures = 0;
    std::vector<std::string> popupToasts;
    std::vector<std::string> logLines;
    std::vector<std::string> systemLogLines;
    std::vector<std::string> prompts;
    std::vector<std::string> alerts;
    int beeps = 0;
    std::vector<std::string> openedURLs;
    std::vector<std::optional<Uuid>> libraryOpens;
    int settingsOpens = 0;
    // The windows the view may open: every one, unless a test says otherwise.
    AppWindows windows{.library = true, .quickEdit = true, .jot = true, .settings = true};
    int pasteBoardOpens = 0;
    int zonePreviews = 0;
    MenuSpec shownMenu;
};

}
