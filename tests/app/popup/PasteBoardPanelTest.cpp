/*
 * Checks the window around the paste board: when it is built, where it appears, what it saves on
 * closing and how the skin colours it. makePanel() lends the panel the fixture's parts and a plain
 * item as content, and the window itself comes with the first show(). The screen is asked for
 * through a callback, so a test can change it between two shows and see the frame placed anew.
 */
#include "tests/app/popup/PopupFixture.h"

#include "app/popup/PasteBoardPanel.h"
#include "app/shell/SkinChrome.h"
#include "core/popup/PasteBoardFrame.h"
#include "tests/platform/WaitUntil.h"

#include <QCloseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace morvel::testing {
namespace {

// The paste board's window offscreen, with a plain item for the popup view it holds.
class PasteBoardPanelTest : public PopupFixture {
protected:
    PasteBoardPanel& makePanel()
    {
        open();
        panel = std::make_unique<PasteBoardPanel>(PasteBoardPanel::Lent{.defaults = *defaults,
                                                                        .settings = settings,
                                                                        .helperTips = helperTips,
                                                                        .store = *store,
                                                                        .checkClipboard = [this] { ++clipboardChecks; },
                                                                        .makeContent =
                                                                            [this](QQmlEngine&, QQuickItem* parent) {
                                                                                // The pointer is kept so that the tests can watch
                                                                                // the item's size; the item belongs to the parent it
                                                                                // is given.
                                                                                content = new QQuickItem(parent);
                                                                                content->setParentItem(parent);
                                                                                return content;
                                                                            },
                                                                        .mainScreen = [this] { return screen; }});
        return *panel;
    }

    // The window's geometry in whole pixels, turned into the Rect that the saved frames use so the
    // two can be compared.
    Rect frame() const
    {
        const QRect at = panel->panel()->geometry();
        return {static_cast<double>(at.x()), static_cast<double>(at.y()), static_cast<double>(at.width()),
                static_cast<double>(at.height())};
    }
    // The skin's backing is the first child of the window's content; value(0) gives null when
    // there is none.
    QQuickItem* chrome() const { return panel->panel()->contentItem()->childItems().value(0); }

    std::unique_ptr<PasteBoardPanel> panel;
    QQuickItem* content = nullptr;
    int clipboardChecks = 0;
    std::optional<Rect> screen = Rect{0, 0, 1920, 1080};
};

TEST_F(PasteBoardPanelTest, TheFirstShowBuildsTheBoardCentredAroundThePopupView)
{
    auto& board = makePanel();
    EXPECT_FALSE(board.panel());
    board.show();
    ASSERT_TRUE(board.panel());
    EXPECT_TRUE(board.panel()->isVisible());
    EXPECT_EQ(board.panel()->title(), "Morvel");
    EXPECT_TRUE(board.panel()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(board.panel()->flags() & Qt::FramelessWindowHint);
    EXPECT_EQ(board.panel()->minimumSize(), QSize(500, 260));
    // Centred on the screen: (1920 - 760) / 2 = 580 and (1080 - 320) / 2 = 380.
    EXPECT_EQ(frame(), (Rect{580, 380, 760, 320}));
    EXPECT_TRUE(helperTips.progress().used.count(HelperTip::pasteBoard));
    EXPECT_EQ(clipboardChecks, 1);
    // The view fills the window as it is resized.
    ASSERT_TRUE(content);
    board.panel()->resize(900, 400);
    // The content follows the window through events, so its new size is waited for.
    EXPECT_TRUE(waitUntil([this] { return content->size() == QSizeF(900, 400); }))
        << content->width() << "x" << content->height();

    // A second show keeps the one window.
    QQuickWindow* first = board.panel();
    board.show();
    EXPECT_EQ(board.panel(), first);
}

TEST_F(PasteBoardPanelTest, ClosingSavesTheFrameAndTheNextShowPutsItBackOnTheScreen)
{
    auto& board = makePanel();
    board.show();
    // Partly off the screen on purpose: the right edge is at 2300 of 1920 and the bottom at 1200
    // of 1080.
    board.panel()->setGeometry(1500, 900, 800, 300);
    board.panel()->close();
    settle();
    EXPECT_FALSE(board.panel()->isVisible());
    ASSERT_TRUE(defaults->string(PasteBoardPanel::positionKey));
    // The frame is saved as it was, off the screen or not; fitting it in is left to the next show.
    EXPECT_EQ(PasteBoardFrame::decoded(*defaults->string(PasteBoardPanel::positionKey)), (Rect{1500, 900, 800, 300}));

    // Shown again: beyond the right and far edges, so moved in until the edges meet.
    board.show();
    EXPECT_TRUE(board.panel()->isVisible());
    // 1920 - 800 = 1120 and 1080 - 300 = 780; the size stays.
    EXPECT_EQ(frame(), (Rect{1120, 780, 800, 300}));

    // Without a screen the saved frame stands as it is; a frame that does not read centres.
    screen.reset();
    board.show();
    // The position from before the move comes back, so moving the window in did not overwrite the
    // saved frame.
    EXPECT_EQ(frame(), (Rect{1500, 900, 800, 300}));
    defaults->set(PasteBoardPanel::positionKey, "somewhere");
    screen = Rect{0, 0, 1000, 800};
    board.show();
    // The window keeps its current 800 by 300 instead of going back to its first size: (1000 -
    // 800) / 2 = 100 and (800 - 300) / 2 = 250.
    EXPECT_EQ(frame(), (Rect{100, 250, 800, 300}));
}

TEST_F(PasteBoardPanelTest, AWriteOfTheStoreStillPendingIsNotPolled)
{
    auto& board = makePanel();
    // While the ledger has a write left to skip, show() must leave the clipboard alone. Once
    // clipboardTakenByMorvel() has settled it, the next show checks again.
    store->ledger().skipNextWrites(1);
    board.show();
    EXPECT_EQ(clipboardChecks, 0);
    store->ledger().clipboardTakenByMorvel();
    board.show();
    EXPECT_EQ(clipboardChecks, 1);
}

TEST_F(PasteBoardPanelTest, TheSkinDressesTheBoardAtOnce)
{
    settings.setSkin(Skin::glass);
    auto& board = makePanel();
    board.show();
    ASSERT_TRUE(chrome());
    EXPECT_EQ(chrome()->property("outlineWidth").toDouble(), 1.0);
    EXPECT_EQ(chrome()->property("outlineColor").value<QColor>(), QColor::fromRgbF(1, 1, 1, 0.06f));
    // The backing stays fully opaque even under the glass skin.
    EXPECT_EQ(chrome()->property("backing").value<QColor>().alpha(), 255);

    settings.setSkin(Skin::dark);
    // A skin changed while the board is open reaches the chrome through events, which settle()
    // lets run.
    settle();
    EXPECT_EQ(chrome()->property("outlineWidth").toDouble(), 0.0);
    EXPECT_EQ(chrome()->property("backing").value<QColor>(),
              SkinChrome::backingColor(Skin::dark, settings.cuttingBoardMat().get()));

    settings.setSkin(Skin::cuttingBoard);
    settle();
    // Kept to show that a new mat alone, under the same skin, changes the colour.
    const QColor before = chrome()->property("backing").value<QColor>();
    const CuttingBoardMat mat{0.6, 0.2, 0.1, 0.5};
    settings.setCuttingBoardMat(mat);
    settle();
    EXPECT_NE(chrome()->property("backing").value<QColor>(), before);
    EXPECT_EQ(chrome()->property("backing").value<QColor>(), SkinChrome::backingColor(Skin::cuttingBoard, mat));
}

}
}
