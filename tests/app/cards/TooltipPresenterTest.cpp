#include "app/cards/faces/TooltipPresenter.h"
#include "tests/app/cards/CardsFixture.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace morvel::testing {
namespace {

// Two buttons with tooltips in a view at the bottom of the screen: one at the view's top, one at
// its bottom edge, which is the screen's.
class TooltipPresenterTest : public CardsFixture {
protected:
    void SetUp() override
    {
        view = std::make_unique<QQuickView>();
        services->install(*view->engine());
        QQmlComponent component(view->engine());
        component.setData("import QtQuick\nimport Morvel.Cards\n"
                          "Rectangle { width: 300; height: 200\n"
                          "  Rectangle { objectName: 'top'; x: 20; y: 10; width: 60; height: 28\n"
                          "    TooltipArea { text: 'Top button' } }\n"
                          "  Rectangle { objectName: 'bottom'; x: 120; y: 172; width: 60; height: 28\n"
                          "    TooltipArea { text: 'Bottom button' } } }",
                          QUrl());
        auto* made = qobject_cast<QQuickItem*>(component.create());
        ASSERT_TRUE(made) << component.errorString().toStdString();
        view->setContent(QUrl(), &component, made);
        const QRect screen = view->screen()->availableGeometry();
        view->setPosition(screen.left() + 100, screen.bottom() + 1 - 200);
        view->show();
        view->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        top = made->findChild<QQuickItem*>("top");
        bottom = made->findChild<QQuickItem*>("bottom");
    }
    void TearDown() override { QToolTip::hideText(); }

    void hover(QQuickItem* item)
    {
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseMove(view.get(), at - QPoint(1, 1));
        QTest::mouseMove(view.get(), at);
        QCoreApplication::processEvents();
    }
    void away()
    {
        QTest::mouseMove(view.get(), QPoint(250, 100));
        QCoreApplication::processEvents();
    }
    void rest()
    {
        scheduler.advance(TooltipPresenter::delay + 0.05);
        QCoreApplication::processEvents();
    }
    // Qt takes a tip away a moment after it is told.
    static bool tipGone()
    {
        return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 1000);
    }
    static QRect tipRect()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowType() == Qt::ToolTip && widget->isVisible())
                return widget->frameGeometry();
        return {};
    }
    QRect globalRect(QQuickItem* item) const
    {
        const QRectF scene = item->mapRectToScene(item->boundingRect());
        return {view->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
    }
    // A frame drawn, as after a change of the items.
    void frame()
    {
        view->update();
        QTest::qWait(50);
    }

public:
    std::unique_ptr<QQuickView> view;
    QQuickItem* top = nullptr;
    QQuickItem* bottom = nullptr;
};

// A tip sits under its item, or over it where the screen ends below; never on it.
TEST_F(TooltipPresenterTest, ATipSitsBesideItsItemNeverOnIt)
{
    struct Case {
        const char* name;
        QQuickItem* TooltipPresenterTest::*item;
        QString text;
        bool below;
    } cases[] = {
        {"room below", &TooltipPresenterTest::top, "Top button", true},
        {"at the screen's bottom edge", &TooltipPresenterTest::bottom, "Bottom button", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* item = this->*c.item;
        hover(item);
        rest();
        ASSERT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), c.text);
        const QRect tip = tipRect();
        const QRect under = globalRect(item);
        EXPECT_FALSE(tip.intersects(under)) << tip.y() << "+" << tip.height() << " over " << under.y();
        if (c.below)
            EXPECT_EQ(tip.top(), under.bottom() + 1 + TooltipPresenter::gap);
        else
            EXPECT_EQ(tip.bottom() + 1, under.top() - TooltipPresenter::gap);
        away();
        EXPECT_TRUE(tipGone());
    }
}

// A click, a key or the wheel, before the tip shows or after, puts it away while the pointer stays
// on the item; leaving and coming back shows it again.
TEST_F(TooltipPresenterTest, AClickAKeyOrTheWheelPutsTheTipAwayUntilThePointerLeaves)
{
    const std::function<void(QQuickView&, QPoint)> gestures[] = {
        [](QQuickView& window, QPoint at) { QTest::mouseClick(&window, Qt::LeftButton, {}, at); },
        [](QQuickView& window, QPoint) { QTest::keyClick(&window, Qt::Key_A); },
        [](QQuickView& window, QPoint at) {
            QWheelEvent wheel(at, window.mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(&window, &wheel);
        },
    };
    const char* names[] = {"click", "key", "wheel"};
    for (int g = 0; g < 3; ++g)
        for (const bool shownFirst : {false, true}) {
            SCOPED_TRACE(std::string(names[g]) + (shownFirst ? " after the tip showed" : " before"));
            hover(top);
            if (shownFirst) {
                rest();
                ASSERT_TRUE(QToolTip::isVisible());
            }
            gestures[g](*view, top->mapToScene(QPointF(30, 14)).toPoint());
            QCoreApplication::processEvents();
            rest();
            rest();
            EXPECT_TRUE(tipGone());
            rest();
            EXPECT_FALSE(QToolTip::isVisible());
            away();
            hover(top);
            rest();
            EXPECT_TRUE(QToolTip::isVisible());
            away();
        }
}

// Where the item moves or changes size under a shown tip (a card widened, a view scrolled), the tip goes.
TEST_F(TooltipPresenterTest, ATipGoesWhenItsItemMovesOrChangesSize)
{
    const std::function<void(QQuickItem&)> changes[] = {
        [](QQuickItem& item) { item.setWidth(item.width() + 40); },
        [](QQuickItem& item) { item.setX(item.x() + 10); },
        [](QQuickItem& item) { item.parentItem()->setY(item.parentItem()->y() - 5); },
    };
    for (const auto& change : changes) {
        hover(top);
        rest();
        ASSERT_TRUE(QToolTip::isVisible());
        frame();
        EXPECT_TRUE(QToolTip::isVisible()) << "a frame alone leaves it";
        change(*top);
        frame();
        EXPECT_TRUE(tipGone());
        away();
    }
}

// A tip still waiting when its engine goes (a window closed, then its views) is forgotten with it:
// nothing is left to run into the presenter that went.
TEST_F(TooltipPresenterTest, ATipWaitingWhenItsEngineGoesIsForgotten)
{
    const std::size_t before = scheduler.pendingCount();
    hover(top);
    EXPECT_EQ(scheduler.pendingCount(), before + 1);
    view->close();
    QCoreApplication::processEvents();
    view.reset();
    EXPECT_EQ(scheduler.pendingCount(), before);
    rest();
    EXPECT_TRUE(tipGone());
}

}
}
