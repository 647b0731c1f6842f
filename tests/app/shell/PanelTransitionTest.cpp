/*
 * Checks the curves and the visible state that drive a panel's entrance and exit. The curve tests
 * call PanelTransition directly, while the others load the real QML content through Content and
 * read its holder item. Content that starts hidden asks for its entrance through the event loop,
 * so those tests look at the state before and after processEvents.
 */
#include "app/shell/PanelTransition.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

namespace morvel {
namespace {

TEST(PanelTransitionTest, TheSpringOvershootsALittleAndSettles)
{
    EXPECT_DOUBLE_EQ(PanelTransition::spring(0), 0);
    EXPECT_DOUBLE_EQ(PanelTransition::spring(1), 1);
    double peak = 0;
    // Samples the curve at 651 evenly spaced points, both ends included, to find its highest
    // value.
    for (int i = 0; i <= 650; ++i)
        peak = std::max(peak, PanelTransition::spring(i / 650.0));
    EXPECT_NEAR(peak, 1.011, 0.003);                        // about 1 % past its place
    EXPECT_NEAR(PanelTransition::spring(0.999), 1, 0.001);  // no visible jump at the end
    EXPECT_NEAR(PanelTransition::enterMove().valueForProgress(0.5), PanelTransition::spring(0.5), 1e-9);
    // Ease-out starts fast; ease-in-out is symmetric.
    EXPECT_GT(PanelTransition::enterFade().valueForProgress(0.25), 0.25);
    EXPECT_NEAR(PanelTransition::leaveMove().valueForProgress(0.5), 0.5, 1e-3);
}

// The QML content with its transition, as a panel hosts it.
struct Content {
    QQmlEngine engine;
    PanelTransition transition;
    // Declared after engine and transition, so it is destroyed before the two objects it uses.
    std::unique_ptr<QQuickItem> item;
    QQuickItem* holder = nullptr;

    Content(double slideFrom, bool visible)
    {
        // Must come before the component is created, because the content takes its first state
        // from the transition.
        transition.setVisible(visible);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/morvel/shell/PanelTransitionContent.qml")));
        item.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"transition", QVariant::fromValue(static_cast<QObject*>(&transition))}, {"slideFrom", slideFrom}})));
        // ASSERT macros cannot return from a constructor, so a load error is recorded here and
        // holder stays null for the tests to check.
        if (!item)
            ADD_FAILURE() << component.errorString().toStdString();
        else
            holder = item->childItems().value(0);
    }
};

TEST(PanelTransitionTest, TheFirstFrameIsHiddenAndTheEntranceFollowsOneTurnLater)
{
    Content content(-12, false);
    ASSERT_TRUE(content.holder);
    EXPECT_EQ(content.holder->opacity(), 0);
    EXPECT_EQ(content.holder->property("shownScale").toDouble(), 0.96);
    EXPECT_EQ(content.holder->property("shift").toDouble(), -12);
    EXPECT_FALSE(content.transition.visible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(content.transition.visible());
}

TEST(PanelTransitionTest, HiddenBeforeTheDeferredShowStillEndsShown)
{
    Content content(12, false);
    // The transition is already hidden, so this call changes nothing and must not cancel the
    // waiting entrance.
    content.transition.setVisible(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(content.transition.visible());
}

TEST(PanelTransitionTest, AnInstanceAlreadyVisibleShowsAtOnce)
{
    Content content(0, true);
    ASSERT_TRUE(content.holder);
    EXPECT_EQ(content.holder->opacity(), 1);
    EXPECT_EQ(content.holder->property("shownScale").toDouble(), 1);
}

}
}
