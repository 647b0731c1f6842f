#include "app/notes/ReminderCardPanel.h"

#include "app/notes/ReminderCard.h"
#include "app/notes/ReminderPictures.h"
#include "app/shell/EngineWindow.h"
#include "platform/session/X11Session.h"
#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScreen>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>

namespace morvel {

ReminderCardPanel::ReminderCardPanel(ReminderCard& card, std::function<QScreen*()> targetScreen, QObject* parent)
    : QObject(parent)
    , card_(card)
    , targetScreen_(std::move(targetScreen))
{
    connect(&card_, &ReminderCard::presented, this, &ReminderCardPanel::present);
    connect(&card_, &ReminderCard::dismissed, this, [this] {
        if (window_)
            window_->hide();
    });
}

ReminderCardPanel::~ReminderCardPanel() = default;

QRect ReminderCardPanel::frame(const QRect& screen, int height)
{
    return {screen.center().x() + 1 - width / 2, screen.top(), width, height};
}

void ReminderCardPanel::ensureWindow()
{
    if (window_)
        return;
    window_ = std::make_unique<EngineWindow>();
    // Override-redirect: no frame, no focus, above the other windows.
    window_->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
                      | Qt::WindowDoesNotAcceptFocus);
    window_->setProperty("_q_showWithoutActivating", true);
    if (X11Session::hasCompositor()) {
        QSurfaceFormat format = window_->format();
        format.setAlphaBufferSize(8);
        window_->setFormat(format);
        window_->setColor(Qt::transparent);
    } else {
        window_->setColor(Qt::black);
    }
    WindowSystem::prepareFloatingPanel(*window_);
    window_->engine().addImageProvider(
        QLatin1String(ReminderPictures::name),
        new ReminderPictures([card = &card_](const QString& id) { return card->picture(id); }));
    QQmlComponent component(&window_->engine(), QUrl(QStringLiteral("qrc:/morvel/notes/ReminderCardView.qml")));
    content_ = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("card"), QVariant::fromValue<QObject*>(&card_)}}));
    if (!content_) {
        qWarning("Morvel: the reminder card did not load: %s", qPrintable(component.errorString()));
        return;
    }
    content_->setParent(window_->contentItem());
    content_->setParentItem(window_->contentItem());
    connect(content_, &QQuickItem::implicitHeightChanged, this, &ReminderCardPanel::place);
}

void ReminderCardPanel::present()
{
    ensureWindow();
    if (!content_)
        return;
    place();
    if (!window_->isVisible())
        window_->show();
}

void ReminderCardPanel::place()
{
    QScreen* screen = targetScreen_ ? targetScreen_() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || !content_)
        return;
    const int height = static_cast<int>(std::ceil(content_->implicitHeight()));
    window_->setGeometry(frame(screen->geometry(), std::max(height, 1)));
    content_->setSize(QSizeF(width, height));
}

}
