/*
 * Shows short messages in one frameless panel that is built on the first toast and then reused.
 * Each show() measures the text, places the panel, fades it in and schedules dismiss(), which
 * fades it out and hides it. Both directions share one animation and one dismissal token, so a new
 * toast must first undo what the previous one left pending.
 */
#include "app/shell/ToastCenter.h"
#include "platform/session/X11Session.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace morvel {

namespace {
constexpr int kHeight = 28;
constexpr int kMinWidth = 120;
constexpr int kMaxWidth = 460;

// Windows are only see-through with a compositing manager; without one the toast appears and
// disappears at once.
bool hasCompositor() { return X11Session::hasCompositor(); }
}

ToastCenter::ToastCenter(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

ToastCenter::~ToastCenter()
{
    // The scheduled callback captures this, so it must not outlive the object. The panel has no
    // parent widget and is deleted by hand.
    scheduler_.cancel(dismissal_);
    delete panel_;
}

void ToastCenter::build()
{
    panel_ = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                      | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    // The style sheet below selects the panel by this name; change both together.
    panel_->setObjectName(QStringLiteral("ToastPanel"));
    panel_->setStyleSheet(QStringLiteral("#ToastPanel { background: rgba(30, 30, 34, 235); border-radius: 14px; }"
                                         "QLabel { color: white; font-size: 12px; }"));
    auto* layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(7);
    iconLabel_ = new QLabel(QStringLiteral("\U0001F512"), panel_);
    label_ = new QLabel(panel_);
    // Markup in a message is shown as typed, not rendered.
    label_->setTextFormat(Qt::PlainText);
    QFont font = label_->font();
    font.setWeight(QFont::Medium);
    label_->setFont(font);
    label_->setAlignment(Qt::AlignCenter);
    layout->addWidget(iconLabel_);
    layout->addWidget(label_, 1);
    panel_->setFixedHeight(kHeight);
    fade_ = new QPropertyAnimation(panel_, "windowOpacity", this);
    fade_->setDuration(fadeMs);
}

QRect ToastCenter::placement(int width, const QRect& screen, const std::optional<QRect>& popup)
{
    // With a popup at x 100, 400 wide, a toast of 200 lands at x 200. On a screen 900 high
    // starting at 0, y stops at 864, even if the toast then overlaps the popup.
    const int w = std::clamp(width, kMinWidth, kMaxWidth);
    if (popup) {
        const int x = popup->x() + (popup->width() - w) / 2;
        // 8 px below the popup, and never lower than 8 px above the bottom of the screen.
        const int y = std::min(popup->y() + popup->height() + 8, screen.y() + screen.height() - 8 - kHeight);
        return {x, y, w, kHeight};
    }
    return {screen.x() + (screen.width() - w) / 2, screen.y() + 24, w, kHeight};
}

void ToastCenter::show(const QString& message, const QString& icon)
{
    // Widgets belong to the main thread, so a call from elsewhere is queued with copies of both
    // strings and returns before the toast is up.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, message, icon] { show(message, icon); }, Qt::QueuedConnection);
        return;
    }
    if (!panel_)
        build();
    iconLabel_->setText(icon);
    // Left margin, icon, spacing and right margin, matching the layout in build(). The icon text
    // must be set first, as its width counts.
    const int chrome = 14 + iconLabel_->sizeHint().width() + 7 + 14;
    // Fractional advances: a text measured in whole pixels can be a fraction wider and be elided.
    const QFontMetricsF metrics(label_->font());
    const int advance = static_cast<int>(std::ceil(metrics.horizontalAdvance(message)));
    // With chrome 51, an advance of 80.2 rounds up to 81 and gives 132; an advance of 600 is held
    // at 460, leaving 409 for the elided text.
    const int width = std::clamp(chrome + advance, kMinWidth, kMaxWidth);
    label_->setText(metrics.elidedText(message, Qt::ElideRight, width - chrome));

    QRect screen(0, 0, 1440, 900);
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->availableGeometry();
    panel_->setGeometry(placement(width, screen, popupFrame_ ? popupFrame_() : std::nullopt));

    // The old timer would cut the new toast short, and a hide still connected from an interrupted
    // fade-out would fire when the new fade-in finishes.
    scheduler_.cancel(dismissal_);
    fade_->stop();
    disconnect(hideAfterFade_);
    const bool fades = hasCompositor();
    if (fades) {
        // A toast still up continues from where its fade stands.
        panel_->setWindowOpacity(panel_->isVisible() ? panel_->windowOpacity() : 0.0);
        fade_->setStartValue(panel_->windowOpacity());
        fade_->setEndValue(1.0);
    }
    panel_->show();
    panel_->raise();
    if (fades)
        fade_->start();
    // Counted from now, so the fade-in is part of the 1.6 s while the fade-out comes after it.
    dismissal_ = scheduler_.schedule(shownFor, [this] { dismiss(); });
}

void ToastCenter::dismiss()
{
    dismissal_ = 0;
    if (!panel_)
        return;
    if (!hasCompositor()) {
        panel_->hide();
        return;
    }
    fade_->stop();
    fade_->setStartValue(panel_->windowOpacity());
    fade_->setEndValue(0.0);
    // Hides the panel only once it has faded out; single-shot, so the next fade-in does not
    // trigger it again.
    hideAfterFade_ = connect(fade_, &QPropertyAnimation::finished, panel_, &QWidget::hide, Qt::SingleShotConnection);
    fade_->start();
}

}
