#include "CardsFixture.h"

#include "app/cards/ExcerptText.h"
#include "app/cards/RoundedPicture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

namespace morvel::testing {
namespace {

class TileViewTest : public CardsFixture {
protected:
    std::unique_ptr<QQuickView> show(const ClipItem& item, const QString& extra = {})
    {
        auto view = std::make_unique<QQuickView>();
        services->install(*view->engine());
        view->engine()->rootContext()->setContextProperty("cardTheme", &theme);
        const QString qml = QStringLiteral("import QtQuick\nimport Morvel.Cards\n"
                                           "TileView { required property var clipValue; item: clipValue; "
                                           "themeOverride: cardTheme; width: 150; height: 160; %1 }")
                                .arg(extra);
        QQmlComponent component(view->engine());
        component.setData(qml.toUtf8(), QUrl());
        auto* card = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"clipValue", QVariant::fromValue(ClipValue(item))}}));
        EXPECT_TRUE(card) << component.errorString().toStdString();
        if (!card)
            return view;
        view->setContent(QUrl(), nullptr, card);
        view->resize(150, 160);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
};

TEST_F(TileViewTest, ATextCardShowsItsExcerptUnderTheMargin)
{
    auto view = show(textClip("Meeting notes\nBring the slides\nRoom 4"));
    auto* excerpt = view->rootObject()->findChild<ExcerptText*>();
    ASSERT_TRUE(excerpt);
    EXPECT_EQ(excerpt->lineCount(), 3);
    EXPECT_EQ(excerpt->x(), 10);
    EXPECT_EQ(excerpt->y(), 10);
    EXPECT_EQ(excerpt->width(), 130);
    EXPECT_GT(excerpt->height(), 30);
}

}
}
