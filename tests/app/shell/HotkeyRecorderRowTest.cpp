/*
 * Follows a row of the settings window from the click that starts a recording to the stored
 * shortcut. Starting takes away all grabs, so that the keys reach the row and do not fire; an end
 * by acceptance, Escape or closing brings them back. Accepted combinations go into SettingsStore,
 * and HotkeyManager picks them up from there. The rows share one HotkeyRecording, so one row's
 * start ends another's. Several tests call handle() and modifiersChanged() directly, one sends Qt
 * key events, and the last loads the QML.
 */
#include "app/defaults/AppDefaults.h"
#include "app/shell/hotkeys/HotkeyManager.h"
#include "app/shell/hotkeys/HotkeyRecorderRow.h"
#include "app/shell/hotkeys/HotkeyRecording.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeKeyGrabber.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using Modifier = HotkeyCombo::Modifier;
// HotkeyCombo's flags, as handle() takes them. The taken sets below need KeyGrabber's flags
// instead.
constexpr std::uint64_t ctrlSuper = Modifier::ctrl | Modifier::super;

// Both rows are built on the same settings, session and manager, so these must be declared first
// and outlive the rows.
struct Rows {
    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    AppDefaults defaults{file, scheduler};
    FakeLoginItem loginItem;
    SettingsStore settings{defaults, loginItem};
    FakeKeyGrabber keys;
    // These two windows are enough for all four shortcuts to be grabbed; the log messages are
    // thrown away.
    HotkeyManager hotkeys{keys, settings, AppWindows{.library = true, .quickEdit = true},
                          [](const std::function<QString()>&) {}};
    HotkeyRecording session{hotkeys};
    HotkeyRecorderRow open{HotkeyAction::openPopup, settings, session, hotkeys};
    HotkeyRecorderRow edit{HotkeyAction::quickEdit, settings, session, hotkeys};

    // Runs after every member is built, so each test starts with the hotkeys on.
    Rows() { hotkeys.registerAll(); }
    // Four shortcuts and ten digits. A refused combination would make it 13, so this fits only
    // tests in which nothing is taken.
    bool hotkeysOn() { return keys.grabs.size() == 14; }
    HotkeyCombo stored(HotkeyAction action) { return settings.hotkeys().get().at(action); }
};

TEST(HotkeyRecorderRowTest, AnAcceptedCombinationIsStoredAndTheHotkeysComeBack)
{
    Rows rows;
    EXPECT_EQ(rows.open.fieldText(), QStringLiteral("Ctrl+Super+V"));
    // The side button has three states: empty while the default is stored, "cancel" during a
    // recording, and "reset" once another combination is stored.
    EXPECT_EQ(rows.open.sideButton(), QString());
    rows.open.clickField();
    EXPECT_TRUE(rows.open.recording());
    EXPECT_TRUE(rows.keys.grabs.empty());
    EXPECT_EQ(rows.open.fieldText(), QStringLiteral("Type the keys\u2026"));
    EXPECT_EQ(rows.open.sideButton(), QStringLiteral("cancel"));
    EXPECT_EQ(rows.open.hint(), QStringLiteral("Press the keys you want. Esc keeps the old one, Backspace puts back "
                                               "Ctrl+Super+V."));
    // Modifiers alone only change the preview, with an ellipsis for the key still to come; the
    // recording goes on.
    rows.open.modifiersChanged(Modifier::ctrl | Modifier::alt);
    EXPECT_EQ(rows.open.fieldText(), QStringLiteral("Ctrl+Alt\u2026"));

    rows.open.handle(9, Modifier::ctrl | Modifier::alt);
    EXPECT_FALSE(rows.open.recording());
    EXPECT_EQ(rows.stored(HotkeyAction::openPopup), HotkeyCombo(9, Modifier::ctrl | Modifier::alt));
    // The hotkeys are back as soon as the recording ends. This checks only their number; the new
    // combination under id 1 is checked after processEvents().
    EXPECT_TRUE(rows.hotkeysOn());
    EXPECT_EQ(rows.open.sideButton(), QStringLiteral("reset"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.keys.grabs.at(1), (FakeKeyGrabber::Combo{9, KeyGrabber::ctrl | KeyGrabber::alt}));

    rows.open.clickSideButton();  // Reset
    EXPECT_EQ(rows.stored(HotkeyAction::openPopup), HotkeyPolicy::defaults().at(HotkeyAction::openPopup));
    EXPECT_EQ(rows.open.sideButton(), QString());
}

TEST(HotkeyRecorderRowTest, UnsuitableCombinationsAreRefusedWithTheReason)
{
    // Key 19 is the digit 2, grabbed with Ctrl+Super for the recent clips, and key 7 with
    // Ctrl+Super is the default of the other row. The rest depends on the modifiers: none is too
    // few for an ordinary key, and Ctrl alone is as well.
    struct Case {
        std::uint16_t key;
        std::uint64_t modifiers;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {19, ctrlSuper, "Ctrl+Super with a number pastes that recent clip. Pick another key."},
        {0, Modifier::ctrl, "Ctrl with one key is usually the app you're in. Add Super or Alt as well."},
        {0, 0, "Hold Ctrl, Super or Alt as part of the shortcut, or it will fire while you type."},
        {7, ctrlSuper, "That's already Quick Edit. Pick another."},
        {122, 0, nullptr},  // F1 needs no modifier
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Fresh rows for each case, so that neither a stored shortcut nor an open recording
        // carries over.
        Rows rows;
        rows.open.clickField();
        rows.open.handle(c.key, c.modifiers);
        if (c.message) {
            // A refusal does not end the recording: the user can press other keys at once, and the
            // reason takes the place of the usual hint.
            EXPECT_TRUE(rows.open.recording());
            EXPECT_EQ(rows.open.hint(), QString::fromUtf8(c.message));
            EXPECT_EQ(rows.open.hintKind(), QStringLiteral("rejection"));
        } else {
            EXPECT_FALSE(rows.open.recording());
            EXPECT_EQ(rows.stored(HotkeyAction::openPopup), HotkeyCombo(c.key, 0));
        }
    }
}

TEST(HotkeyRecorderRowTest, ARefusalStaysAfterEscapeUntilTheNextRecording)
{
    Rows rows;
    rows.open.clickField();
    rows.open.handle(0, 0);
    rows.open.modifiersChanged(0);  // letting go of every modifier keeps the reason
    EXPECT_TRUE(rows.open.rejection());
    rows.open.handle(53, 0);  // Escape
    EXPECT_FALSE(rows.open.recording());
    EXPECT_TRUE(rows.hotkeysOn());
    EXPECT_EQ(rows.stored(HotkeyAction::openPopup), HotkeyPolicy::defaults().at(HotkeyAction::openPopup));
    // The reason outlives the recording it came from; the next click on the field clears it.
    EXPECT_EQ(rows.open.hintKind(), QStringLiteral("rejection"));
    rows.open.clickField();
    EXPECT_FALSE(rows.open.rejection());
    rows.open.handle(0, 0);
    rows.open.modifiersChanged(Modifier::alt);  // holding a modifier clears it
    EXPECT_FALSE(rows.open.rejection());
}

TEST(HotkeyRecorderRowTest, BackspacePutsBackTheDefaultWhateverIsHeld)
{
    Rows rows;
    auto chosen = rows.settings.hotkeys().get();
    // Something other than the default has to be stored first, or putting the default back would
    // change nothing.
    chosen[HotkeyAction::quickEdit] = HotkeyCombo(14, Modifier::ctrl | Modifier::alt);
    rows.settings.setHotkeys(chosen);
    rows.edit.clickField();
    // Key 51 is Backspace. Shift alone would not do for an ordinary shortcut, but Backspace is
    // dealt with as a command whatever the modifiers.
    rows.edit.handle(51, Modifier::shift);
    EXPECT_FALSE(rows.edit.recording());
    EXPECT_EQ(rows.stored(HotkeyAction::quickEdit), HotkeyPolicy::defaults().at(HotkeyAction::quickEdit));
}

TEST(HotkeyRecorderRowTest, AnotherRowTakesTheRecordingOver)
{
    Rows rows;
    rows.open.clickField();
    // The second click ends the first row's recording without switching the hotkeys on in between,
    // as the session now belongs to the second row. Only that row's end brings the grabs back.
    rows.edit.clickField();
    EXPECT_FALSE(rows.open.recording());
    EXPECT_TRUE(rows.edit.recording());
    EXPECT_TRUE(rows.keys.grabs.empty());
    rows.open.clickSideButton();  // A's end does not switch them on: B holds the recording
    EXPECT_TRUE(rows.keys.grabs.empty());
    rows.edit.disappear();  // the settings window closed
    EXPECT_FALSE(rows.edit.recording());
    EXPECT_TRUE(rows.hotkeysOn());
}

TEST(HotkeyRecorderRowTest, KeysOfTheApplicationGoToTheRecordingRow)
{
    Rows rows;
    // This window has no link to the row; a recording row must get the keys sent to any window of
    // the application.
    QWindow window;
    rows.open.clickField();
    // The event for Ctrl itself arrives with no modifier set, so the row has to take Ctrl from the
    // key, not from the event's modifiers.
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 37, 0, 0);
    QCoreApplication::sendEvent(&window, &control);
    EXPECT_EQ(rows.open.fieldText(), QStringLiteral("Ctrl\u2026"));
    // Ctrl+Alt+J at the J key's position (X keycode 44).
    QKeyEvent j(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, 44, 0, 0, QStringLiteral("j"));
    QCoreApplication::sendEvent(&window, &j);
    // The key is stored under its position, in another numbering than X's: keycode 44 becomes 38.
    EXPECT_EQ(rows.stored(HotkeyAction::openPopup), HotkeyCombo(38, Modifier::ctrl | Modifier::alt));
    EXPECT_FALSE(rows.open.recording());
}

TEST(HotkeyRecorderRowTest, ARefusedShortcutWarnsInTheRow)
{
    Rows rows;
    rows.keys.taken.insert({7, KeyGrabber::ctrl | KeyGrabber::super});
    // The constructor has already grabbed everything, so the grabs must be tried again for the
    // refusal to appear.
    rows.hotkeys.registerChosenHotkeys();
    // "refused" means that the system would not grant the stored shortcut; "rejection" is the
    // row's own no to keys just typed. The other row shows neither.
    EXPECT_EQ(rows.edit.hintKind(), QStringLiteral("refused"));
    EXPECT_EQ(rows.edit.hint(),
              QStringLiteral("Another app is already using this, so it won't reach Morvel. Pick something else."));
    EXPECT_EQ(rows.open.hintKind(), QString());
}

}
}

namespace morvel {
namespace {

// The rows as the settings window shows them: idle, recording after a refusal, refused by the
// system. With MORVEL_SCREENSHOT_DIR set the window is saved there as a picture.
TEST(HotkeyRecorderRowTest, TheRowsDraw)
{
    Rows rows;
    // Key 37 is the library's default, so the third row is the one refused by the system.
    rows.keys.taken.insert({37, KeyGrabber::ctrl | KeyGrabber::super});
    rows.hotkeys.registerChosenHotkeys();
    HotkeyRecorderRow library(HotkeyAction::library, rows.settings, rows.session, rows.hotkeys);
    rows.edit.clickField();
    // Ctrl with a single key is turned down, which leaves this row recording with the reason
    // shown.
    rows.edit.handle(0, Modifier::ctrl);

    QQuickWindow window;
    window.resize(460, 170);
    window.setColor(QColor(236, 236, 236));
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/morvel/shell/HotkeyRecorderRow.qml")));
    // The rows stand at 12, 64 and 116 in a window 170 high; 16 + 428 leaves the same margin of 16
    // at the right of its 460.
    int y = 12;
    for (HotkeyRecorderRow* row : {&rows.open, &rows.edit, &library}) {
        auto* item = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"row", QVariant::fromValue(static_cast<QObject*>(row))}}));
        ASSERT_TRUE(item) << component.errorString().toStdString();
        // The two parents do different work: the first makes the window own the item, the second
        // puts it into the scene, without which it would not be drawn.
        item->setParent(&window);
        item->setParentItem(window.contentItem());
        item->setPosition(QPointF(16, y));
        item->setWidth(428);
        y += 52;
    }
    window.show();
    const QString folder = qEnvironmentVariable("MORVEL_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // Lets pending events run before the picture is taken.
        QCoreApplication::processEvents();
        window.grabWindow().save(folder + QStringLiteral("/hotkey-rows.png"));
    }
    EXPECT_TRUE(rows.edit.recording());
    // Ends the recording while the rows and the window still exist.
    rows.edit.disappear();
}

}
}
