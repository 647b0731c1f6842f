#include "tests/app/cards/CardsFixture.h"

#include "app/cards/theme/BlurredItem.h"
#include "app/cards/faces/ClipValue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <functional>

namespace morvel::testing {
namespace {

// A sensitive clip's content is blurred by the scene graph backend the program runs on (the
// software one under Xvfb; ctest runs these once more with OpenGL): never drawn sharp, not even
// before the first blur is ready, blurred anew when the content changes, sharp once revealed.
class SensitiveBlurTest : public CardsFixture {
protected:
    // `qml`'s root takes the fixture's theme as its required property `theme`.
    std::unique_ptr<QQuickView> show(const QString& qml, QVariantMap properties, QSize size)
    {
        auto view = std::make_unique<QQuickView>();
        services->install(*view->engine());
        QQmlComponent component(view->engine());
        component.setData(("import QtQuick\nimport Morvel.Cards\n" + qml).toUtf8(), QUrl());
        properties.insert("theme", QVariant::fromValue(static_cast<QObject*>(&theme)));
        auto* top = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
        EXPECT_TRUE(top) << component.errorString().toStdString();
        if (!top)
            return view;
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setContent(QUrl(), nullptr, top);
        view->resize(size);
        view->show();
        return view;
    }

    std::unique_ptr<QQuickView> showCard(const ClipItem& item)
    {
        return show("Rectangle { id: root; color: 'white'; required property var clipValue;"
                    " required property Theme theme;"
                    " TileView { item: root.clipValue; theme: root.theme; width: 150; height: 160 } }",
                    {{"clipValue", QVariant::fromValue(ClipValue(item))}}, QSize(150, 160));
    }

    static QQuickItem* child(QQuickView& view, const char* type)
    {
        QList<QQuickItem*> items{view.rootObject()};
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i]->inherits(type))
                return items[i];
            items += items[i]->childItems();
        }
        return nullptr;
    }

    static BlurredItem* blur(QQuickView& view)
    {
        return qobject_cast<BlurredItem*>(child(view, "morvel::BlurredItem"));
    }

    // Polls on the event loop, calling `frame` on every turn, until `done` holds or the deadline passes.
    static bool waitFor(const std::function<bool()>& done, const std::function<void()>& frame = {})
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            if (frame)
                frame();
            if (done())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    // How much a region differs from its plain background (ink), and how sharp its edges are.
    struct Look {
        double ink = 0;
        double edges = 0;
    };

    static Look look(const QImage& window, const QRect& region, QRgb background)
    {
        const QImage image = window.convertToFormat(QImage::Format_RGB32);
        auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)); };
        Look result;
        for (int y = region.top(); y < region.bottom(); ++y)
            for (int x = region.left(); x < region.right(); ++x) {
                result.ink += std::abs(grey(x, y) - qGray(background));
                result.edges += std::abs(grey(x + 1, y) - grey(x, y)) + std::abs(grey(x, y + 1) - grey(x, y));
            }
        return result;
    }

    // Past reading: at most this share of the sharp picture's edges (a blur a third as wide, which
    // leaves the words legible, keeps some 0.16 of them; the blur keeps about 0.05).
    static constexpr double kUnreadable = 0.1;

    // Blurred: about the ink of the sharp picture, spread out past reading.
    static void expectBlurred(const Look& blurred, const Look& sharp)
    {
        EXPECT_GT(blurred.ink, 0.5 * sharp.ink) << "blank, not blurred";
        EXPECT_LT(blurred.edges, kUnreadable * sharp.edges) << "legible, not blurred";
    }

    // Reveals the content (`reveal`), waits until `region` is drawn sharp and checks that `masked`
    // was its blur and that no frame of `before` showed it. The sharp look.
    static Look expectSharpOnceRevealed(QQuickView& view, const QRect& region, QRgb fill, const Look& masked,
                                        const std::vector<Look>& before, const std::function<void()>& reveal)
    {
        reveal();
        Look sharp;
        EXPECT_TRUE(waitFor([&] {
            sharp = look(view.grabWindow(), region, fill);
            return !blur(view) && sharp.edges > 3 * masked.edges;
        })) << "revealed, the text is drawn sharp";
        expectBlurred(masked, sharp);
        for (const Look& frame : before)
            EXPECT_LT(frame.edges, kUnreadable * sharp.edges) << "a frame before the first blur showed the secret";
        return sharp;
    }
};

TEST_F(SensitiveBlurTest, ACardIsBlurredFromItsFirstFrameFollowsItsContentAndIsSharpOnceRevealed)
{
    ClipItem secret = textClip("password: correct horse battery staple");
    secret.isSensitive = true;
    ClipItem other = textClip("WWWW MMMM WWWW\nMMMM WWWW MMMM\nWWWW MMMM WWWW\nMMMM WWWW MMMM\nWWWW MMMM WWWW");
    other.isSensitive = true;
    const QRect text(8, 8, 110, 60);  // left of the lock

    auto view = showCard(secret);
    ASSERT_TRUE(view->rootObject());
    BlurredItem* blurred = blur(*view);
    ASSERT_TRUE(blurred) << "a masked card has its blur at once";
    std::vector<Look> early;  // every frame before the first blur
    ASSERT_TRUE(waitFor([&] { return blurred->ready(); },
                        [&] {
                            if (view->isExposed())
                                early.push_back(look(view->grabWindow(), text, qRgb(255, 255, 255)));
                        }));
    const QRgb fill = view->grabWindow().pixel(75, 100);
    const Look first = look(view->grabWindow(), text, fill);
    const int blursBefore = blurred->blurCount();

    // The same card revealed is the sharp picture; masked again it is blurred again.
    QObject* model = view->rootObject()->childItems().value(0)->property("cardModel").value<QObject*>();
    ASSERT_TRUE(model);
    const Look sharp = expectSharpOnceRevealed(*view, text, fill, first, early,
                                               [&] { QMetaObject::invokeMethod(model, "toggleReveal"); });
    EXPECT_GE(blursBefore, 1);

    // Masked again, then the delegate shows another secret (as a recycled card does).
    QMetaObject::invokeMethod(model, "toggleReveal");
    std::vector<Look> remasked;
    ASSERT_TRUE(waitFor([&] { return blur(*view) && blur(*view)->ready(); },
                        [&] { remasked.push_back(look(view->grabWindow(), text, fill)); }));
    for (const Look& frame : remasked)
        EXPECT_LT(frame.edges, kUnreadable * sharp.edges) << "masked again, a frame showed the secret";
    blurred = blur(*view);
    const Look again = look(view->grabWindow(), text, fill);
    expectBlurred(again, sharp);
    // Drawing the blur reports no change of the content: once settled, it is not grabbed over and over.
    auto frames = [&] {
        for (int i = 0; i < 20; ++i) {
            view->grabWindow();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    };
    // (Blurs under way on a loaded machine may still land: settled is two rounds in a row without one.)
    int settled = blurred->blurCount();
    for (int round = 0, quiet = 0; round < 20 && quiet < 2; ++round) {
        frames();
        quiet = blurred->blurCount() == settled ? quiet + 1 : 0;
        settled = blurred->blurCount();
    }
    frames();
    EXPECT_EQ(blurred->blurCount(), settled);

    // The other secret has lines where the first had none.
    const QRect below(8, 48, 110, 40);
    const Look emptyBelow = look(view->grabWindow(), below, fill);
    view->rootObject()->childItems().value(0)->setProperty("item", QVariant::fromValue(ClipValue(other)));
    std::vector<Look> during;
    Look changed;
    EXPECT_TRUE(waitFor([&] { return look(view->grabWindow(), below, fill).ink > 10 * (emptyBelow.ink + 100); },
                        [&] { during.push_back(changed = look(view->grabWindow(), text, fill)); }))
        << "the blur follows the new content";
    changed = look(view->grabWindow(), text, fill);
    QMetaObject::invokeMethod(model, "toggleReveal");
    Look otherSharp;
    ASSERT_TRUE(waitFor([&] {
        otherSharp = look(view->grabWindow(), text, fill);
        return !blur(*view) && otherSharp.edges > 2 * changed.edges;
    }));
    expectBlurred(changed, otherSharp);
    for (const Look& frame : during)
        EXPECT_LT(frame.edges, kUnreadable * otherSharp.edges) << "the new secret was drawn sharp";
}

TEST_F(SensitiveBlurTest, APreviewIsBlurredUntilRevealed)
{
    ClipItem secret = textClip("password: correct horse battery staple\napi key: 7f3a9c2e51b84d06\npin: 4711");
    secret.isSensitive = true;
    auto view = show("Rectangle { id: root; color: 'white'; required property var clipValue;"
                     " required property Theme theme;"
                     " ClipPreview { anchors.fill: parent; item: root.clipValue; theme: root.theme } }",
                     {{"clipValue", QVariant::fromValue(ClipValue(secret))}}, QSize(420, 300));
    ASSERT_TRUE(view->rootObject());
    const QRect text(8, 8, 300, 60);  // above the reveal button
    BlurredItem* blurred = blur(*view);
    ASSERT_TRUE(blurred);
    std::vector<Look> early;
    ASSERT_TRUE(waitFor([&] { return blurred->ready(); },
                        [&] {
                            if (view->isExposed())
                                early.push_back(look(view->grabWindow(), text, qRgb(255, 255, 255)));
                        }));
    const QImage masked = view->grabWindow();
    const QRgb fill = masked.pixel(400, 280);
    const Look first = look(masked, text, fill);

    QQuickItem* preview = view->rootObject()->childItems().value(0);
    expectSharpOnceRevealed(*view, text, fill, first, early, [&] { preview->setProperty("isRevealed", true); });
    QDir().mkpath("card-gallery");
    const bool software = view->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    masked.save(QStringLiteral("card-gallery/masked-preview-%1.png").arg(software ? "software" : "opengl"));
}

}
}
