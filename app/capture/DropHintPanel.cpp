/*
 * Shows a small frameless panel with an icon and a line of text near the pointer, built the first
 * time it is asked for and then reused. Each show() places the panel through origin(), but text,
 * icon and size are redone in fit() only when the message changes. One animation drives the
 * window's opacity both ways, so hide() has to stop a running fade-in before it turns the
 * animation round. The panel is really hidden only when the fade-out finishes.
 */
#include "app/capture/DropHintPanel.h"

#include "platform/session/X11Session.h"
#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace morvel {

namespace {
constexpr int kIconSize = 16;
constexpr int kCornerRadius = 9;
constexpr double kPointerGap = 52;
constexpr double kScreenInset = 4;

// The primary screen goes first because origin() falls back to the front entry when no screen
// contains the pointer.
std::vector<DropHintPanel::Screen> currentScreens()
{
    std::vector<DropHintPanel::Screen> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back({primary->geometry(), primary->availableGeometry()});
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            screens.push_back({screen->geometry(), screen->availableGeometry()});
    return screens;
}
}

DropHintPanel::DropHintPanel(QObject* parent) : QObject(parent) {}

DropHintPanel::~DropHintPanel() = default;

void DropHintPanel::build()
{
    // The widget has no parent, so panel_ alone owns it; the labels and layout made below are its
    // children and go with it.
    panel_ = std::make_unique<QWidget>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                                    | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput
                                                    | Qt::WindowDoesNotAcceptFocus);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->setObjectName(QStringLiteral("DropHintPanel"));
    // Without a compositor a see-through window shows black: the panel is opaque and its corners
    // are cut by a mask instead (fit()).
    const bool translucent = X11Session::hasCompositor();
    panel_->setAttribute(Qt::WA_TranslucentBackground, translucent);
    panel_->setStyleSheet(QStringLiteral("#DropHintPanel { background: rgba(30, 30, 34, %1); border-radius: %2px; }"
                                         "QLabel { color: white; }")
                              .arg(translucent ? 235 : 255)
                              .arg(kCornerRadius));
    auto* layout = new QHBoxLayout(panel_.get());
    layout->setContentsMargins(10, 7, 12, 7);
    layout->setSpacing(7);
    iconView_ = new QLabel(panel_.get());
    iconView_->setObjectName(QStringLiteral("icon"));
    iconView_->setFixedSize(kIconSize, kIconSize);
    iconView_->setAlignment(Qt::AlignCenter);
    label_ = new QLabel(panel_.get());
    label_->setObjectName(QStringLiteral("text"));
    label_->setTextFormat(Qt::PlainText);
    QFont font = label_->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    label_->setFont(font);
    layout->addWidget(iconView_, 0, Qt::AlignVCenter);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    fade_ = new QPropertyAnimation(panel_.get(), "windowOpacity", this);
    fade_->setDuration(fadeMs);
}

void DropHintPanel::fit(const QString& message, const QIcon& icon)
{
    label_->setText(message);
    // The icon scaled to fit 16 × 16, up as well as down.
    const qreal ratio = panel_->devicePixelRatioF();
    // The target is in device pixels: at a ratio of 2 it is 32 × 32.
    const QSize target = QSize(kIconSize, kIconSize) * ratio;
    QPixmap pixmap = icon.pixmap(QSize(kIconSize, kIconSize), ratio);
    // Enlarged only when both sides fall short. At a ratio of 2 a 16 × 16 pixmap grows to 32 × 32,
    // while a 32 × 10 one already fills the width and stays.
    if (!pixmap.isNull() && pixmap.width() < target.width() && pixmap.height() < target.height())
        pixmap = pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    iconView_->setPixmap(pixmap);
    iconView_->setVisible(!icon.isNull());
    // Text and icon visibility have just changed, so the cached layout sizes are dropped before
    // sizeHint() is read.
    panel_->layout()->invalidate();
    panel_->layout()->activate();
    panel_->resize(panel_->sizeHint());
    if (panel_->testAttribute(Qt::WA_TranslucentBackground))
        return;
    // The mask is cut from the panel's current rectangle, so it must come after the resize.
    panel_->setMask(WindowSystem::roundedShape(QRectF(panel_->rect()), kCornerRadius));
}

void DropHintPanel::show(const QString& message, const QIcon& icon, QPointF near)
{
    if (!panel_)
        build();
    // An empty lastMessage_ equals no message, not even an empty one, so the first call and the
    // first after hide() both go through fit().
    if (message != lastMessage_) {
        lastMessage_ = message;
        fit(message, icon);
    }
    // Moved before the visibility check, so a panel that is already up keeps following the
    // pointer. It also needs the size that fit() has just set.
    panel_->move(origin(panel_->size(), near, currentScreens()));
    // During a fade-out the panel is still up and stays so until the fade ends.
    if (panel_->isVisible())
        return;
    // Made fully transparent before it is shown, or it would flash at the opacity left from
    // earlier.
    panel_->setWindowOpacity(0.0);
    panel_->show();
    panel_->raise();
    fade_->stop();
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->start();
}

void DropHintPanel::hide()
{
    // Cleared even when there is nothing to hide, so the next show() always lays the panel out
    // afresh.
    lastMessage_.reset();
    if (!panel_ || !panel_->isVisible())
        return;
    fade_->stop();
    // Stopping a fade midway does not emit finished, so a second hide() during a fade-out would
    // find the earlier connection still waiting.
    disconnect(hideAfterFade_);
    // Starts from the current opacity: hidden halfway through the fade-in, the panel goes from
    // about 0.5 to 0 without a jump.
    fade_->setStartValue(panel_->windowOpacity());
    fade_->setEndValue(0.0);
    // Single-shot, because the same animation also fades in, and the end of a later fade-in must
    // not hide the panel.
    hideAfterFade_ =
        connect(fade_, &QPropertyAnimation::finished, panel_.get(), &QWidget::hide, Qt::SingleShotConnection);
    fade_->start();
}

QPoint DropHintPanel::origin(QSize panel, QPointF near, const std::vector<Screen>& screens)
{
    const double w = panel.width();
    const double h = panel.height();
    // Below and to the right of the pointer.
    double x = near.x() + kPointerGap;
    double top = near.y() + kPointerGap;
    if (screens.empty())
        return {qRound(x), qRound(top)};
    // Right and bottom edges are exclusive, so with two 1920-wide screens side by side a pointer
    // at x = 1920 belongs to the second alone.
    const auto under = [&](const Screen& screen) {
        const QRect& g = screen.geometry;
        return near.x() >= g.x() && near.x() < g.x() + g.width() && near.y() >= g.y() && near.y() < g.y() + g.height();
    };
    const auto found = std::find_if(screens.begin(), screens.end(), under);
    const QRect& available = (found != screens.end() ? *found : screens.front()).available;
    const double left = available.x();
    const double right = available.x() + available.width();
    const double bottom = available.y() + available.height();
    // Flips to the pointer's left when the right side has no room. With right = 1920, a 200-wide
    // panel and the pointer at 1800, 1852 + 200 is too far, so x becomes 1800 − 200 − 52 = 1548.
    if (right < x + w)
        x = near.x() - w - kPointerGap;
    if (top + h > bottom)
        top = near.y() - kPointerGap - h;
    // The right bound wins over the left one on a screen narrower than the panel.
    x = std::min(std::max(x, left + kScreenInset), right - w - kScreenInset);
    return {qRound(x), qRound(top)};
}

}
