/*
 * Runs the app's modal questions for real and answers them from inside. A test first queues an
 * answer with whenAlertShows, then makes the call that opens the alert; that call blocks until the
 * alert closes, so the answer has to be queued beforehand. The queued lambda checks the wording
 * and the buttons, then closes the alert, mostly through press, and the test goes on to compare
 * what the call returned or which callback ran. The later tests add a hand-driven clock to check
 * window levels, the time just after an alert and the delayed quit question.
 */
#include "app/shell/AlertDialog.h"
#include "app/shell/Alerts.h"
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/MorvelAlerts.h"
#include "app/shell/QuitConfirmation.h"
#include "app/shell/WindowLevels.h"
#include "tests/app/shell/StatusBarFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// Answers the next alert once it shows: `answer` looks at it and presses a button. With
// MORVEL_SCREENSHOT_DIR set, each alert is saved there as a picture first.
void whenAlertShows(std::function<void(AlertDialog&)> answer)
{
    // A zero timer fires on the next turn of an event loop, which here is the one the alert itself
    // runs. The test's frame is still waiting in the call that opened the alert, so lambdas may
    // hold references to its locals. One call answers one alert.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        // The cast gives null both when no modal widget is up and when it is some other kind of
        // widget, so the assertion covers a question that did not appear.
        auto* alert = qobject_cast<AlertDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(alert);
        const QString folder = qEnvironmentVariable("MORVEL_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            // The counter is shared by all alerts of the run, so pictures are numbered across
            // tests, from alert-1.png on, and do not overwrite one another.
            static int count = 0;
            alert->grab().save(QStringLiteral("%1/alert-%2.png").arg(folder).arg(++count));
        }
        answer(*alert);
    });
}

void press(AlertDialog& alert, const QString& title)
{
    // Buttons are found by title, relying on buttonTitles() and button() using the same order. A
    // missing title gives -1, which the assertion stops before it is used as an index.
    const int index = static_cast<int>(alert.buttonTitles().indexOf(title));
    ASSERT_GE(index, 0) << title.toStdString();
    alert.button(index)->click();
}

TEST(AlertsTest, NamePromptTrimsAndRefusesEmptyNames)
{
    struct Case {
        const char* typed;
        const char* button;
        // nullopt stands both for Cancel and for a name that is nothing but white space, so a
        // caller cannot tell the two apart.
        std::optional<QString> result;
    } cases[] = {
        {"  Recipes \n", "Create", QStringLiteral("Recipes")},
        {"   ", "Create", std::nullopt},
        {"Recipes", "Cancel", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        whenAlertShows([&c](AlertDialog& alert) {
            EXPECT_EQ(alert.messageText(), QStringLiteral("New pinboard"));
            EXPECT_EQ(alert.buttonTitles(), (QStringList{"Create", "Cancel"}));
            auto* field = alert.findChild<QLineEdit*>();
            ASSERT_TRUE(field);
            EXPECT_EQ(field->text(), QStringLiteral("Ideas"));
            field->setText(QString::fromUtf8(c.typed));
            press(alert, QString::fromUtf8(c.button));
        });
        EXPECT_EQ(
            Alerts::promptForName(QStringLiteral("New pinboard"), QStringLiteral("Ideas"), QStringLiteral("Create")),
            c.result);
    }
}

TEST(AlertsTest, RenamingAPinboardToItsOwnNameChangesNothing)
{
    QStringList renames;
    const auto rename = [&](const QString& from, const QString& to) { renames << from + " -> " + to; };
    // The first round leaves the field as it opened, with the old name in it, so pressing Rename
    // must not run the callback. The second types another name. One entry in `renames` at the end
    // therefore proves both halves.
    whenAlertShows([](AlertDialog& alert) {
        EXPECT_EQ(alert.messageText(), QStringLiteral("Rename \u201CWork\u201D"));
        press(alert, QStringLiteral("Rename"));
    });
    Alerts::promptRenamePinboard(QStringLiteral("Work"), rename);
    whenAlertShows([](AlertDialog& alert) {
        alert.findChild<QLineEdit*>()->setText(QStringLiteral("Office"));
        press(alert, QStringLiteral("Rename"));
    });
    Alerts::promptRenamePinboard(QStringLiteral("Work"), rename);
    EXPECT_EQ(renames, (QStringList{"Work -> Office"}));
}

TEST(AlertsTest, DeletingAPinboardOffersWhatItsClipsAllow)
{
    struct Case {
        int clips;
        const char* informative;
        QStringList buttons;
        const char* pressed;
        // What the callback was given: false keeps the clips, true deletes them too, and nullopt
        // means it did not run. An empty pinboard has no clips to decide about, so it gets a plain
        // Delete that passes false.
        std::optional<bool> deletingClips;
    } cases[] = {
        {0, "It's empty, so nothing else changes.", {"Delete", "Cancel"}, "Delete", false},
        {1,
         "The 1 clip in it can stay in your history, or be deleted with it. Deleting can't be undone.",
         {"Keep Clips", "Delete Clips Too", "Cancel"},
         "Keep Clips",
         false},
        {7,
         "The 7 clips in it can stay in your history, or be deleted with it. Deleting can't be undone.",
         {"Keep Clips", "Delete Clips Too", "Cancel"},
         "Delete Clips Too",
         true},
        {7,
         "The 7 clips in it can stay in your history, or be deleted with it. Deleting can't be undone.",
         {"Keep Clips", "Delete Clips Too", "Cancel"},
         "Cancel",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        whenAlertShows([&c](AlertDialog& alert) {
            EXPECT_EQ(alert.messageText(), QStringLiteral("Delete the pinboard \u201CTrips\u201D?"));
            EXPECT_EQ(alert.informativeText(), QString::fromUtf8(c.informative));
            EXPECT_EQ(alert.buttonTitles(), c.buttons);
            press(alert, QString::fromUtf8(c.pressed));
        });
        // Starts empty, so that a callback that did not run is told apart from one that ran with
        // false.
        std::optional<bool> deleted;
        Alerts::confirmDeletePinboard(QStringLiteral("Trips"), c.clips, [&](bool clips) { deleted = clips; });
        EXPECT_EQ(deleted, c.deletingClips);
    }
}

TEST(AlertsTest, ClearHistoryNamesWhatItKeeps)
{
    struct Case {
        int pinned, reminders;
        const char* informative;
        const char* box;  // nullptr: no check box
        bool tick;
        const char* pressed;
        // A tick counts only together with Clear History: the last case ticks the box, presses
        // Cancel and still expects `cancel`. The box names the clips when only pinned ones are
        // kept ("my 2 pinned clips") and says "those" when clips with reminders are kept as well.
        ClearHistoryChoice choice;
    } cases[] = {
        {0, 0, "This removes everything you've copied. This can't be undone.", nullptr, false, "Clear History",
         ClearHistoryChoice::clearKeepingPinned},
        {3, 1,
         "This removes everything you've copied, except your 3 pinned clips and 1 clip with a reminder. This can't "
         "be undone.",
         "Also delete those", true, "Clear History", ClearHistoryChoice::clearIncludingPinned},
        {2, 0, "This removes everything you've copied, except your 2 pinned clips. This can't be undone.",
         "Also delete my 2 pinned clips", false, "Clear History", ClearHistoryChoice::clearKeepingPinned},
        {1, 4,
         "This removes everything you've copied, except your 1 pinned clip and 4 clips with reminders. This can't be "
         "undone.",
         "Also delete those", true, "Cancel", ClearHistoryChoice::cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.informative);
        whenAlertShows([&c](AlertDialog& alert) {
            EXPECT_EQ(alert.messageText(), QStringLiteral("Clear history?"));
            EXPECT_EQ(alert.informativeText(), QString::fromUtf8(c.informative));
            EXPECT_EQ(alert.buttonTitles(), (QStringList{"Clear History", "Cancel"}));
            if (c.box) {
                ASSERT_TRUE(alert.checkBox());
                EXPECT_EQ(alert.checkBox()->text(), QString::fromUtf8(c.box));
                // The box has to start unticked, so that pressing Clear History straight away
                // keeps the pinned clips and those with reminders.
                EXPECT_FALSE(alert.checkBox()->isChecked());
                alert.checkBox()->setChecked(c.tick);
            } else {
                EXPECT_FALSE(alert.checkBox());
            }
            press(alert, QString::fromUtf8(c.pressed));
        });
        EXPECT_EQ(Alerts::confirmClearHistory(c.pinned, c.reminders), c.choice);
    }
}

TEST(AlertsTest, NotePromptTrimsAndEscapeCancels)
{
    whenAlertShows([](AlertDialog& alert) {
        EXPECT_EQ(alert.messageText(), QStringLiteral("Edit Note"));
        EXPECT_EQ(alert.informativeText(),
                  QStringLiteral("Notes are searchable \u2014 write what you'd search for later."));
        auto* text = alert.findChild<QPlainTextEdit*>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("old"));
        EXPECT_EQ(text->textCursor().position(), 3);  // the insertion point at the end
        // Spaces in front and line breaks behind are both trimmed, while the spaces between the
        // words stay.
        text->setPlainText(QStringLiteral("  the new note\n\n"));
        press(alert, QStringLiteral("Save"));
    });
    EXPECT_EQ(Alerts::promptForNote(QStringLiteral("old")), QStringLiteral("the new note"));

    // With no note yet the title changes to "Add Note". Closing without saving gives nullopt,
    // which differs from a saved text.
    whenAlertShows([](AlertDialog& alert) {
        EXPECT_EQ(alert.messageText(), QStringLiteral("Add Note"));
        alert.reject();  // Escape
    });
    EXPECT_EQ(Alerts::promptForNote(QString()), std::nullopt);
}

TEST(AlertsTest, AnAlertRunsAbovePanelsAndKeepsThePopupOpenAMomentAfter)
{
    ManualScheduler scheduler(100);
    // MorvelAlerts keeps its depth and its clock in shared state, so the test puts in a clock it
    // can move by hand and resets what earlier alerts left behind.
    MorvelAlerts::useClock(&scheduler.clock());
    MorvelAlerts::reset();
    QWindow panel;
    WindowLevels::set(panel, WindowLevels::popUpMenu);
    panel.show();
    whenAlertShows([&panel](AlertDialog& alert) {
        EXPECT_EQ(MorvelAlerts::depth(), 1);
        EXPECT_TRUE(MorvelAlerts::askingOrJustAsked());
        // While the alert is up, the panel is taken down to the normal level and loses its
        // stay-on-top flag, or it could cover the question. Both are checked again after the call,
        // when they must be back.
        EXPECT_EQ(WindowLevels::level(panel), WindowLevels::normal);
        EXPECT_FALSE(panel.flags().testFlag(Qt::WindowStaysOnTopHint));
        press(alert, QStringLiteral("Cancel"));
    });
    Alerts::confirmClearHistory(0, 0);
    EXPECT_EQ(MorvelAlerts::depth(), 0);
    EXPECT_EQ(WindowLevels::level(panel), WindowLevels::popUpMenu);
    EXPECT_TRUE(panel.flags().testFlag(Qt::WindowStaysOnTopHint));
    // Half a second after the alert closes is tested from both sides: at 0.49 s it still counts as
    // just asked, and at 0.49 + 0.02 = 0.51 s it no longer does.
    scheduler.advance(0.49);
    EXPECT_TRUE(MorvelAlerts::askingOrJustAsked());
    scheduler.advance(0.02);
    EXPECT_FALSE(MorvelAlerts::askingOrJustAsked());
    // The clock belongs to the local scheduler, so it is taken out before the scheduler is
    // destroyed at the end of the test.
    MorvelAlerts::useClock(nullptr);
}

TEST(AlertsTest, QuitAsksFirstAndClosesThePopupBeforeAsking)
{
    StatusBarFixture fixture;
    int quits = 0;
    bool onboarding = false;
    // `terminate` merely counts, so confirmAndQuit returns and the test can go on. `onboarding` is
    // read through a reference, which lets the test switch it later without building a new
    // QuitConfirmation.
    QuitConfirmation quit({.scheduler = fixture.scheduler,
                           .statusBar = *fixture.controller,
                           .terminate = [&] { ++quits; },
                           .onboardingVisible = [&] { return onboarding; }});

    // Cancel, then Quit.
    for (const char* answer : {"Cancel", "Quit"}) {
        whenAlertShows([answer](AlertDialog& alert) {
            EXPECT_EQ(alert.messageText(), QStringLiteral("Are you sure you want to quit Morvel?"));
            EXPECT_EQ(alert.informativeText(),
                      QStringLiteral("Anything you copy won't be saved until you open Morvel again."));
            EXPECT_EQ(alert.buttonTitles(), (QStringList{"Quit", "Cancel"}));
            press(alert, QString::fromUtf8(answer));
        });
        quit.confirmAndQuit();
    }
    EXPECT_EQ(quits, 1);

    // From an open popup: it closes, and the question comes 0.35 s later.
    fixture.controller->showPopup(false);
    // No answer is queued yet, because with the popup open this call must return without asking.
    // At 0.3 s the popup is already hidden and the question is still to come.
    quit.confirmAndQuit();
    fixture.scheduler.advance(0.3);
    EXPECT_FALSE(fixture.controller->popupPanel()->isVisible());
    EXPECT_EQ(quits, 1);
    whenAlertShows([](AlertDialog& alert) { press(alert, QStringLiteral("Quit")); });
    // 0.3 + 0.06 = 0.36 s passes the 0.35 s delay, so the question opens inside advance, which
    // returns once the queued answer has pressed Quit.
    fixture.scheduler.advance(0.06);
    EXPECT_EQ(quits, 2);

    // During onboarding: at once, without asking.
    onboarding = true;
    quit.confirmAndQuit();
    EXPECT_EQ(quits, 3);
}

// Clips that could not be saved are not lost without the user's word: the question says how many
// and why, and Return keeps Morvel running.
TEST(AlertsTest, QuitSaysWhatWouldBeLostAndReturnKeepsMorvel)
{
    StatusBarFixture fixture;
    int quits = 0;
    // Handed over through a lambda that reads it when called, so changing `clips` below changes
    // the next question: 3 gives the plural, 1 gives "a clip", and 0 brings back the plain
    // question.
    QuitConfirmation::Unsaved unsaved{3, QStringLiteral("No space left on device")};
    QuitConfirmation quit({.scheduler = fixture.scheduler,
                           .statusBar = *fixture.controller,
                           .terminate = [&] { ++quits; },
                           .unsaved = [&] { return unsaved; }});
    for (const char* answer : {"Cancel", "Quit Anyway"}) {
        whenAlertShows([answer](AlertDialog& alert) {
            EXPECT_EQ(alert.messageText(), QStringLiteral("Quit and lose 3 clips?"));
            EXPECT_EQ(alert.informativeText(),
                      QStringLiteral("3 clips couldn\u2019t be saved (No space left on device). Morvel tries again "
                                     "while it runs; if you quit now, they\u2019re lost."));
            // The order is the reverse of the plain question's: Cancel comes first here, and the
            // first button is the one Return presses, as checked below.
            EXPECT_EQ(alert.buttonTitles(), (QStringList{"Cancel", "Quit Anyway"}));
            press(alert, QString::fromUtf8(answer));
        });
        quit.confirmAndQuit();
    }
    EXPECT_EQ(quits, 1);

    unsaved.clips = 1;
    whenAlertShows([](AlertDialog& alert) {
        EXPECT_EQ(alert.messageText(), QStringLiteral("Quit and lose a clip?"));
        EXPECT_TRUE(alert.button(0)->isDefault());  // Return
        press(alert, QStringLiteral("Cancel"));
    });
    quit.confirmAndQuit();
    EXPECT_EQ(quits, 1);

    // Saved after all: the plain question.
    unsaved.clips = 0;
    whenAlertShows([](AlertDialog& alert) {
        EXPECT_EQ(alert.messageText(), QStringLiteral("Are you sure you want to quit Morvel?"));
        press(alert, QStringLiteral("Quit"));
    });
    quit.confirmAndQuit();
    EXPECT_EQ(quits, 2);
}

}
}
