#include "app/cards/module/CardsModule.h"
#include "app/defaults/AppDefaults.h"
#include "app/hover/HoverPlacementPicker.h"
#include "app/hover/HoverScreensController.h"
#include "app/hover/HoverScreensPicker.h"
#include "app/settings/MatColorPanel.h"
#include "app/settings/SettingsView.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/SettingsStore.h"
#include "core/cards/Skin.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/FakeScreens.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "tests/app/ContentStore.h"
#include "tests/app/ScreenChecks.h"
#include "tests/app/ScreenContent.h"
#include "tests/app/ScreenWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using nlohmann::json;

// The settings window over a real settings store in memory and a real clip store, drawn offscreen,
// with the hover pickers over a laptop's screen and an external one. Deleting a pinboard asks, and
// the answer deletes it with its clips.
struct Window {
    Window()
        : defaults(file, scheduler)
        , settings(defaults, loginItem)
        , content(defaults, scheduler)
        , hoverScreens(HoverScreensServices{.screens = screens, .settings = settings, .scheduler = scheduler})
        , view(services(), colourPanel)
        , window(&engine, nullptr)
    {
        linkCardsModule();  // the skins' swatches draw the boards the cards do
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        hoverScreens.start();
        window.setInitialProperties({{"view", QVariant::fromValue<QObject*>(&view)}});
        window.setSource(QUrl("qrc:/morvel/settings/SettingsWindow.qml"));
        window.resize(720, 520);
        window.show();
    }
    ~Window() { window.setSource({}); }

    // By the visual tree: a repeater's items are not the QObject children of what holds them.
    QQuickItem* item(const QString& name) const
    {
        QQuickItem* found = find(qobject_cast<QQuickItem*>(window.rootObject()), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QQuickItem* find(QQuickItem* from, const QString& name)
    {
        if (!from || from->objectName() == name)
            return from;
        for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* found = find(child, name))
                return found;
        }
        return nullptr;
    }
    void settle() { QCoreApplication::processEvents(); }
    SettingsServices services()
    {
        screens.screens = {{"LAPTOP", "Built-in", {0, 0, 1280, 800}, {0, 0, 1280, 800}, true},
                           {"DELL", "DELL U2720Q", {1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}, false}};
        SettingsServices services{.settings = settings, .clock = scheduler.clock()};
        services.store = [this] { return &content.store(); };
        services.confirmDeletePinboard = [this](const QString& name, int clipCount,
                                                const std::function<void(bool)>& remove) {
            asked << QStringLiteral("delete %1 (%2 clips)").arg(name).arg(clipCount);
            remove(true);
        };
        services.makeHoverPlacementPicker = [this](QObject* parent) -> QObject* {
            return new HoverPlacementPicker(
                settings, [] {}, parent);
        };
        services.makeHoverScreensPicker = [this](QObject* parent) -> QObject* {
            return new HoverScreensPicker(HoverScreensPickerServices{.settings = settings, .screens = hoverScreens},
                                          parent);
        };
        return services;
    }
    json stored(const std::string& key) const { return defaults.value("morvel.settings." + key).value_or(json()); }

    MemoryDefaultsFile file;
    ManualScheduler scheduler;
    FakeLoginItem loginItem;
    AppDefaults defaults;
    SettingsStore settings;
    testing::ContentStore content;
    QStringList asked;
    FakeScreens screens;
    HoverScreensController hoverScreens;
    MatColorPanel colourPanel;
    SettingsView view;
    QQmlEngine engine;
    QQuickView window;
};

// What the user does to a control.
enum class Gesture { flip, slide, choose, press };

struct ControlCase {
    const char* section;
    const char* control;
    Gesture gesture;
    double value;  // the switch's new position, the slider's value or the list's row
    const char* key;
    json stored;
};

void perform(Window& w, const ControlCase& c)
{
    QQuickItem* item = w.item(c.control);
    ASSERT_NE(item, nullptr);
    switch (c.gesture) {
    case Gesture::flip:
        QQmlProperty::write(item, "checked", c.value != 0);
        QMetaObject::invokeMethod(item, "toggled");
        break;
    case Gesture::slide: {
        auto* slider = QQmlProperty::read(item, "slider").value<QObject*>();
        QObject* target = slider ? slider : item;
        QQmlProperty::write(target, "value", c.value);
        QMetaObject::invokeMethod(target, target->metaObject()->indexOfSignal("valueModified()") >= 0 ? "valueModified"
                                                                                                      : "moved");
        break;
    }
    case Gesture::choose:
        QMetaObject::invokeMethod(item, "activated", Q_ARG(int, static_cast<int>(c.value)));
        break;
    case Gesture::press:
        QMetaObject::invokeMethod(item, "clicked");
        break;
    }
}

class ControlTest : public ::testing::TestWithParam<ControlCase> {};

// Each control writes its setting under its key, snapped and clamped as the control says.
TEST_P(ControlTest, WritesItsSetting)
{
    const ControlCase& c = GetParam();
    Window w;
    w.view.setSection(c.section);
    w.settle();
    perform(w, c);
    w.settle();
    EXPECT_EQ(w.stored(c.key), c.stored) << c.control;
}

const ControlCase controlCases[] = {
    {"general", "historyLimit", Gesture::slide, 137, "historyLimit", 125},
    {"general", "historyLimit", Gesture::slide, 5000, "historyLimit", 1000},
    {"general", "historyUnlimited", Gesture::flip, 1, "historyUnlimited", true},
    {"general", "tipsEnabled", Gesture::flip, 0, "tipsEnabled", false},
    {"general", "linkPreviewsEnabled", Gesture::flip, 0, "linkPreviewsEnabled", false},
    {"general", "launchAtLogin", Gesture::flip, 1, "launchAtLogin", true},
    {"general", "pace", Gesture::slide, 1.13, "pasteSpeedMultiplier", 1.25},
    {"general", "pace", Gesture::slide, 0.625, "pasteSpeedMultiplier", 0.75},
    {"general", "browserExtension", Gesture::flip, 0, "browserExtension", false},
    {"opening", "hoverEnabled", Gesture::flip, 0, "notchHoverEnabled", false},
    {"opening", "hoverWidth", Gesture::slide, 230, "notchHoverWidth", 240},
    {"opening", "hoverHeight", Gesture::slide, 25, "notchHoverHeight", 26},
    {"opening", "hoverDelay", Gesture::slide, 0.33, "notchHoverDelay", 0.35},
    {"opening", "tile_leftOfNotch", Gesture::press, 0, "notchPlacement", "leftOfNotch"},
    {"opening", "choice_chosen", Gesture::press, 0, "hoverScreens", "chosen"},
    {"opening", "autoClose", Gesture::flip, 1, "autoCloseOnPointerLeave", true},
    {"privacy", "blockSensitive", Gesture::flip, 0, "blockSensitiveClips", false},
    {"privacy", "desktopSearch", Gesture::flip, 1, "spotlightIndexing", true},
    {"privacy", "capturePaused", Gesture::flip, 1, "captureEnabled", false},
    {"intelligence", "customTagging", Gesture::flip, 1, "customTaggingEnabled", true},
    // No on-device model here: its switch never writes.
    {"intelligence", "summaries", Gesture::flip, 0, "aiIntelligenceEnabled", json()},
    {"appearance", "skin_corkBoard", Gesture::press, 0, "skin", "corkBoard"},
    {"jot", "jotEnabled", Gesture::flip, 1, "jotEnabled", true},
    {"jot", "jotCorner", Gesture::choose, 4, "jotCorner", "bottomRight"},
    {"jot", "jotHold", Gesture::slide, 5.6, "jotHoldSeconds", 6},
    {"jot", "jotHold", Gesture::slide, 30, "jotHoldSeconds", 20},
    {"jot", "jotCategory_0", Gesture::flip, 1, "jotCategories", json::array({"link", "image", "text"})},
    {"reminders", "reminderCards", Gesture::flip, 0, "reminderCards", false},
};

// Every pane as the window draws it with content: a history, and no pinboard, one, or three with
// a long name among them. A pane that draws nothing, draws a text or control outside the window or
// cut, writes a warning (a QML one, a binding or a layout loop) or stops the event loop answering
// fails; the pictures go to the screenshots folder.
TEST(SettingsScreensTest, EveryPaneDrawsWithContent)
{
    const std::vector<std::vector<std::string>> pinboardSets = {
        {},
        {"Groceries"},
        {"Groceries", testing::ScreenContent::longBoard, "Work"},
    };
    for (const auto& pinboards : pinboardSets) {
        testing::ScreenWatch watch;
        Window w;
        // With the rows that hide behind a switch or a skin showing.
        w.settings.setJotEnabled(true);
        w.settings.setSkin(Skin::cuttingBoard);
        w.settings.setAutoCloseWhenPointerLeaves(true);
        w.settings.setHoverScreenIDs({"DELL", "GONE"});
        w.settings.setKnownScreenNames({{"GONE", "Studio Display"}});
        w.settings.setHoverScreenChoice(HoverScreenChoice::chosen);
        w.content.addTexts(12);
        for (const std::string& name : pinboards)
            w.content.addPinboard(name, 2);
        for (const QVariant& row : w.view.sections()) {
            const QString name = row.toMap().value("name").toString();
            watch.drawing(QStringLiteral("the %1 pane with %2 pinboards").arg(name).arg(pinboards.size()));
            w.view.setSection(name);
            watch.settle(w.window);
            EXPECT_GT(w.item("pane")->implicitHeight(), 60) << name.toStdString();
            EXPECT_EQ(testing::layoutFaults(w.window).join(QLatin1Char('\n')).toStdString(), "") << name.toStdString();
            if (name == QLatin1String("appearance")) {
                // The swatches draw the skins' own boards and the cork board's pin.
                int boards = 0, pins = 0;
                std::vector<QQuickItem*> items{w.window.contentItem()};
                for (std::size_t i = 0; i < items.size(); ++i) {
                    const auto children = items[i]->childItems();
                    items.insert(items.end(), children.begin(), children.end());
                    boards += items[i]->inherits("morvel::BoardBackground") && items[i]->isVisible();
                    pins += items[i]->objectName() == QLatin1String("pushpin") && items[i]->isVisible();
                }
                EXPECT_EQ(boards, 4);
                EXPECT_EQ(pins, 1);
            }
            const QString picture = pinboards.empty()
                                        ? QStringLiteral("settings-%1").arg(name)
                                        : QStringLiteral("settings-%1-%2").arg(name).arg(pinboards.size());
            if (pinboards.empty() || name == QStringLiteral("pinboards"))
                watch.picture(w.window, picture, QStringLiteral(MORVEL_SCREENSHOTS));
        }
    }
}

// The rows of the Pinboards pane as a user works them: each board with its count, a long name cut
// short beside its buttons; renaming in place keeps the row while typing; a board dropped on
// another moves before it; deleting asks first.
TEST(SettingsScreensTest, PinboardRowsRenameReorderAndDelete)
{
    testing::ScreenWatch watch;
    Window w;
    w.content.addTexts(6);
    const std::string longName = testing::ScreenContent::longBoard;
    w.content.addPinboard("Groceries", 1);
    w.content.addPinboard(longName, 3);
    w.content.addPinboard("Work", 0);
    w.view.setSection("pinboards");
    watch.drawing("the Pinboards pane");
    watch.settle(w.window);
    const auto rows = [&] {
        QStringList names;
        for (int i = 0;; ++i) {
            QQuickItem* row =
                Window::find(qobject_cast<QQuickItem*>(w.window.rootObject()), QStringLiteral("pinboard_%1").arg(i));
            if (!row)
                return names;
            const QVariantMap board = QQmlProperty::read(row, "modelData").toMap();
            names << board.value("name").toString() + u'=' + board.value("count").toString();
        }
    };
    EXPECT_EQ(rows(), (QStringList{"Groceries=1", QString::fromStdString(longName) + "=3", "Work=0"}));

    // The long name is cut short, and its buttons stay inside the window.
    QQuickItem* longRow = w.item("pinboard_1");
    ASSERT_NE(longRow, nullptr);
    QQuickItem* name = Window::find(longRow, QStringLiteral("pinboardName"));
    QQuickItem* remove = Window::find(longRow, QStringLiteral("deletePinboard"));
    ASSERT_TRUE(name && remove);
    EXPECT_TRUE(QQmlProperty::read(name, "truncated").toBool());
    EXPECT_LE(remove->mapToScene(QPointF(remove->width(), 0)).x(), w.window.width());

    // Rename "Work": the field keeps what is typed, letter by letter, in the same row.
    auto* pane = qobject_cast<QObject*>(w.view.pane());
    QMetaObject::invokeMethod(pane, "startRename", Q_ARG(QString, "Work"));
    watch.settle(w.window);
    QQuickItem* field = Window::find(w.item("pinboard_2"), QStringLiteral("renamePinboardName"));
    ASSERT_NE(field, nullptr);
    for (const QString& typed : {QStringLiteral("O"), QStringLiteral("Of"), QStringLiteral("Office")}) {
        QQmlProperty::write(field, "text", typed);
        QMetaObject::invokeMethod(field, "textEdited");
        QCoreApplication::processEvents();
        EXPECT_EQ(Window::find(w.item("pinboard_2"), QStringLiteral("renamePinboardName")), field) << "retyped";
    }
    QMetaObject::invokeMethod(field, "accepted");
    watch.settle(w.window);
    EXPECT_EQ(rows(), (QStringList{"Groceries=1", QString::fromStdString(longName) + "=3", "Office=0"}));

    // "Office" dropped on "Groceries" goes first.
    QMetaObject::invokeMethod(pane, "handleDrop", Q_ARG(QString, "Office"), Q_ARG(QString, "Groceries"));
    watch.settle(w.window);
    EXPECT_EQ(rows(), (QStringList{"Office=0", "Groceries=1", QString::fromStdString(longName) + "=3"}));

    // Deleting the long one asks, with its clip count, then it goes.
    QQuickItem* deleteButton = Window::find(w.item("pinboard_2"), QStringLiteral("deletePinboard"));
    ASSERT_NE(deleteButton, nullptr);
    QMetaObject::invokeMethod(deleteButton, "clicked");
    watch.settle(w.window);
    EXPECT_EQ(w.asked, (QStringList{QStringLiteral("delete %1 (3 clips)").arg(QString::fromStdString(longName))}));
    EXPECT_EQ(rows(), (QStringList{"Office=0", "Groceries=1"}));
    EXPECT_EQ(w.content.store().pinboards(), (std::vector<std::string>{"Office", "Groceries"}));
    watch.picture(w.window, QStringLiteral("settings-pinboards-after-edits"), QStringLiteral(MORVEL_SCREENSHOTS));
}

// Each pane opens at its top, whatever the last one was scrolled to; going through a pane by Tab,
// the pane scrolls to show each control that takes the keyboard whole, and no step lands on
// something unseen.
TEST(SettingsWindowTest, PanesOpenAtTheTopAndFollowTheKeyboard)
{
    Window w;
    w.settle();
    auto* flick = w.item("paneScroll")->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(flick, nullptr);
    flick->setProperty("contentY", 300);
    w.view.setSection("opening");
    w.settle();
    EXPECT_EQ(flick->property("contentY").toDouble(), 0);
    flick->setProperty("contentY", 200);
    w.view.setSection("general");
    w.settle();
    EXPECT_EQ(flick->property("contentY").toDouble(), 0);

    w.window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    QQuickItem* pane = w.item("pane");
    int inPane = 0;
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(&w.window, Qt::Key_Tab);
        w.settle();
        QQuickItem* focused = w.window.activeFocusItem();
        ASSERT_NE(focused, nullptr) << "step " << step;
        EXPECT_TRUE(focused->isVisible() && focused->width() > 0 && focused->height() > 0)
            << "step " << step << ": " << focused->metaObject()->className();
        if (!pane->isAncestorOf(focused))
            continue;
        ++inPane;
        const QRectF shown = focused->mapRectToItem(flick, QRectF(0, 0, focused->width(), focused->height()));
        EXPECT_GE(shown.top(), -1) << "step " << step << ": " << focused->metaObject()->className();
        EXPECT_LE(shown.bottom(), flick->height() + 1) << "step " << step << ": " << focused->metaObject()->className();
    }
    EXPECT_GT(inPane, 5);
}

// The window cannot be minimised: asked to all the same (window managers offer it for any
// window), it comes back as it was.
TEST(SettingsWindowTest, AMinimisedWindowComesBack)
{
    QQmlEngine engine;
    SettingsWindow window(engine);
    window.resize(720, 520);
    window.show();
    QCoreApplication::processEvents();
    for (const Qt::WindowState shown : {Qt::WindowNoState, Qt::WindowMaximized}) {
        window.setWindowState(shown);
        QCoreApplication::processEvents();
        window.showMinimized();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowStates(), shown);
    }
    EXPECT_FALSE(window.flags().testFlag(Qt::WindowMinimizeButtonHint));
}

INSTANTIATE_TEST_SUITE_P(Panes, ControlTest, ::testing::ValuesIn(controlCases), [](const auto& param) {
    return std::string(param.param.section) + "_" + std::to_string(param.index);
});

}
}
