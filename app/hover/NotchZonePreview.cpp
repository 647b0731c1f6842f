/*
 * Lays tinted panels over a screen's hover zones for a short while. show brings the request to the
 * object's own thread, present finds the screen, makes any panels still lacking, places them and
 * fades them in, and dismiss fades them out once the hold is over. Two scheduled tasks carry this
 * on: hide_ ends the hold and orderOut_ hides the faded windows. generation_ ties them together,
 * so that an order-out overtaken by a newer flash leaves the windows up.
 */
#include "app/hover/NotchZonePreview.h"

#include "app/hover/ZonePanel.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tray/StatusBarController.h"
#include "platform/windows/ScreenSpace.h"
#include "platform/windows/WindowSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>

namespace morvel {

namespace {

constexpr double cornerRadius = 10;

}

NotchZonePreview::NotchZonePreview(NotchZonePreviewServices services, QObject* parent)
    : QObject(parent)
    , s_(std::move(services))
{
}

NotchZonePreview::~NotchZonePreview()
{
    // Both tasks capture this object, so neither may be left to run after it.
    s_.scheduler.cancel(hide_);
    s_.scheduler.cancel(orderOut_);
}

QColor NotchZonePreview::colour(Tint tint)
{
    // The onboarding's accent stands in for the desktop's, which X11 does not tell.
    return tint == Tint::success ? QColor(0x34, 0xc7, 0x59) : QColor(0x6c, 0x6c, 0xf8);
}

void NotchZonePreview::show(const QScreen* screen, Tint tint)
{
    if (QThread::currentThread() == thread()) {
        present(screen, tint);
        return;
    }
    // The screen may be gone by the time the main thread gets to it.
    QPointer<const QScreen> guarded(screen);
    // Tells "no screen asked for" from "the screen asked for has gone", as the guarded pointer is
    // null in both cases. Without it, a flash meant for an unplugged screen would land on the one
    // under the pointer.
    const bool given = screen != nullptr;
    // With this object as context the call runs in its thread, and Qt drops it if the object is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, guarded, given, tint] {
            if (!given || guarded)
                present(guarded.data(), tint);
        },
        Qt::QueuedConnection);
}

std::vector<QQuickWindow*> NotchZonePreview::windows() const
{
    std::vector<QQuickWindow*> out;
    for (const auto& panel : panels_)
        out.push_back(panel->window());
    return out;
}

std::vector<const ZonePanel*> NotchZonePreview::panels() const
{
    std::vector<const ZonePanel*> out;
    for (const auto& panel : panels_)
        out.push_back(panel.get());
    return out;
}

bool NotchZonePreview::makePanel()
{
    // Without an engine there is no panel, and present then gives up the flash.
    if (!s_.engine)
        return false;
    auto panel = ZonePanel::make(s_.engine(), s_.compositing && s_.compositing());
    if (!panel)
        return false;
    panels_.push_back(std::move(panel));
    return true;
}

void NotchZonePreview::present(const QScreen* screen, Tint tint)
{
    // The screen is sought in turn: the one given, the one under the pointer (or at 0, 0 without a
    // pointer hook), then the first one Qt lists. With none at all nothing is shown.
    if (!screen)
        screen = StatusBarController::targetScreen(s_.pointer ? s_.pointer() : QPoint());
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    if (!screen)
        return;
    const NotchZone zone = StatusBarController::notchZone(*screen, s_.settings);
    const auto rects = zone.rects();
    // Done before the pending hide is cancelled: if a panel can't be made, an earlier flash still
    // on screen keeps its scheduled end.
    while (panels_.size() < rects.size()) {
        if (!makePanel())
            return;
    }
    s_.scheduler.cancel(hide_);
    // An order-out may still be pending from an earlier fade; it is not cancelled here, but the
    // new number makes it return without hiding anything.
    ++generation_;
    const bool compositing = s_.compositing && s_.compositing();
    const ScreenSpace space = ScreenSpace::current();
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        ZonePanel& panel = *panels_[i];
        QQuickWindow& window = *panel.window();
        // Left over from a flash with more zones: with three panels and one zone, the last two are
        // hidden at once, without a fade.
        if (i >= rects.size()) {
            window.hide();
            continue;
        }
        const QRect frame = space.toQt(rects[i]).toRect();
        const bool middle = zone.placement == ZonePlacement::middle;
        const QString label = middle ? QStringLiteral("Hover zone \u00B7 %1\u00D7%2 px")
                                           .arg(static_cast<long>(rects[i].width))
                                           .arg(static_cast<long>(rects[i].height))
                                     : QString();
        // Only a middle zone has a text, and its depth decides the last argument: true at 28,
        // false at 24.
        panel.setLook(colour(tint), label, middle && rects[i].height >= labelHeight);
        window.setGeometry(frame);
        if (!compositing) {
            // A see-through corner would show black: the bottom corners are cut by the shape.
            const QRectF bounds(0, 0, frame.width(), frame.height());
            // The added strip covers the top 10 rows at full width, so the top corners stay square
            // and only the bottom ones are rounded.
            window.setMask(WindowSystem::roundedShape(bounds, cornerRadius)
                           | QRegion(0, 0, frame.width(), static_cast<int>(cornerRadius)));
        }
        // A panel already up keeps its opacity, so a repeated flash does not flicker.
        if (!window.isVisible())
            window.setOpacity(0);
        window.show();
        window.raise();
        panel.fadeTo(1, fade);
    }
    hide_ = s_.scheduler.schedule(hold, [this] {
        // The task has run, so its token is cleared; hidePending reads it.
        hide_ = 0;
        dismiss();
    });
}

void NotchZonePreview::dismiss()
{
    const quint64 generation = ++generation_;
    bool fading = false;
    for (const auto& panel : panels_) {
        if (panel->window()->isVisible()) {
            panel->fadeTo(0, fade);
            fading = true;
        }
    }
    // With no panel visible there is nothing to order out later.
    if (!fading)
        return;
    // Ordered out when the fade is over, unless a new flash came meanwhile.
    s_.scheduler.cancel(orderOut_);
    orderOut_ = s_.scheduler.schedule(fade, [this, generation] {
        orderOut_ = 0;
        if (generation != generation_)
            return;
        for (const auto& panel : panels_)
            panel->window()->hide();
    });
}

}
