// StatusBarController's pointer-driven behaviours: resting at the top of a screen opens the popup,
// and (when the setting is on) the popup closes once the pointer has stayed away from it.
#include "app/shell/AppState.h"
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tray/StatusBarController.h"
#include "platform/input/PointerMonitor.h"
#include "platform/windows/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>
#include <array>
#include <charconv>

namespace morvel {

namespace {

// The fewest digits that give the number back, with at least one after the point (4 is "4.0").
QString seconds(double value)
{
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc())
        return QString::number(value);
    QString text = QString::fromLatin1(buffer.data(), static_cast<qsizetype>(end - buffer.data()));
    // 4.0 arrives as "4" and becomes "4.0", while "0.5" and an exponent form such as "1e+20" pass
    // unchanged. The tests for 'n' and 'i' keep "nan" and "inf" from gaining a ".0".
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

}

// The zone is in core coordinates, so callers must convert a point with ScreenSpace before testing
// it. A given placement overrides the stored setting.
NotchZone StatusBarController::notchZone(const QScreen& screen, const SettingsStore& settings,
                                         std::optional<ZonePlacement> placement)
{
    NotchZone zone;
    zone.screen = ScreenSpace::current().toCore(QRectF(screen.geometry()));
    zone.width = settings.notchHoverWidth().get();
    zone.height = settings.notchHoverHeight().get();
    zone.placement = placement.value_or(settings.notchPlacement().get());
    // No screen here reports a notch: the core assumes a virtual one where the placement needs it.
    zone.notch = std::nullopt;
    return zone;
}

// An unset allowsHover lets every screen through. hidePopup also calls this to record where the
// pointer is at closing, so a pointer still resting in the zone must leave and come back before
// the popup opens again.
bool StatusBarController::pointerInNotchZone()
{
    const QPoint where = pointer();
    const QScreen* screen = targetScreen(where);
    if (!screen || (s_.allowsHover && !s_.allowsHover(*screen)))
        return false;
    return notchZone(*screen, s_.settings).contains(ScreenSpace::current().toCore(QPointF(where)));
}

void StatusBarController::pointerMoved()
{
    if (popupPanel_ && popupPanel_->isVisible())
        return;
    if (!s_.settings.notchHoverEnabled().get())
        return;
    // Only crossing the zone's edge goes further. Moves within the zone return here, so the delay
    // counts from entry instead of restarting with each move.
    const bool inside = pointerInNotchZone();
    if (inside == isInNotchZone_)
        return;
    isInNotchZone_ = inside;
    s_.scheduler.cancel(notchShowTask_);
    notchShowTask_ = 0;
    if (!inside)
        return;
    notchShowTask_ = s_.scheduler.schedule(s_.settings.notchHoverDelay().get(), [this] {
        notchShowTask_ = 0;
        if (isInNotchZone_)
            showPopup(false);
    });
}

// showPopup calls this after the panel is visible, as a hidden panel starts no watch. A second
// show during a running watch keeps that watch and its keyboard flag.
void StatusBarController::startAwayWatch()
{
    if (!s_.settings.autoCloseWhenPointerLeaves().get() || awayTimer_ != 0 || !popupPanel_ || !popupPanel_->isVisible()
        || isClosing_ || isPinned_ || isPreviewingSkin_)
        return;
    awayWatch_ = {};
    keyboardUsedThisOpen_ = false;
    // The panel's keyPressed handler sets keyboardUsedThisOpen_ only while this is true.
    popupKeyMonitor_ = true;
    awayTimer_ = s_.scheduler.schedule(awayPollInterval, [this] { pollPointer(); });
    s_.captureLog([] { return QStringLiteral("autoclose: watching"); });
}

void StatusBarController::stopAwayWatch()
{
    // pollPointer clears awayTimer_ before it calls this, so the timer alone cannot tell whether a
    // watch is on; popupKeyMonitor_ still can.
    if (awayTimer_ == 0 && !popupKeyMonitor_)
        return;
    s_.scheduler.cancel(awayTimer_);
    awayTimer_ = 0;
    popupKeyMonitor_ = false;
    awayWatch_ = {};
    s_.captureLog([] { return QStringLiteral("autoclose: stopped"); });
}

void StatusBarController::pollPointer()
{
    // The task that brought us here has fired. Each poll schedules the next one itself, at the
    // end.
    awayTimer_ = 0;
    if (!popupPanel_ || !popupPanel_->isVisible() || isClosing_ || isPinned_ || isPreviewingSkin_
        || !s_.settings.autoCloseWhenPointerLeaves().get()) {
        stopAwayWatch();
        return;
    }
    const ScreenSpace space = ScreenSpace::current();
    const QPoint where = pointer();
    // The pointer may rest on the panel, in the hover zone of its own screen, or on another
    // visible window of this application without counting as away.
    std::vector<Rect> keepOpen{space.toCore(QRectF(popupPanel_->geometry()))};
    if (const QScreen* screen = targetScreen(where)) {
        for (const Rect& zone : notchZone(*screen, s_.settings).rects())
            keepOpen.push_back(zone);
    }
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window != popupPanel_ && window->isVisible() && window->opacity() > 0.01)
            keepOpen.push_back(space.toCore(QRectF(window->frameGeometry())));
    }
    const bool away = PopupAutoClose::isAway(space.toCore(QPointF(where)), keepOpen, PopupAutoClose::margin);
    const double delay = s_.settings.autoCloseDelay().get();
    // awayWatch_ carries its state from poll to poll. When it says to close, hidePopup stops the
    // watch, so no further poll is scheduled.
    if (awayWatch_.poll(away, isEngaged(), s_.scheduler.clock().now(), delay)) {
        s_.captureLog([delay] { return QStringLiteral("autoclose: pointer away ") + seconds(delay) + "s, closing"; });
        hidePopup(false);
        return;
    }
    awayTimer_ = s_.scheduler.schedule(awayPollInterval, [this] { pollPointer(); });
}

// One key press counts for the rest of the watch, since only startAwayWatch clears that flag.
// Having no focus window at all does not count as engaged.
bool StatusBarController::isEngaged() const
{
    if (keyboardUsedThisOpen_ || s_.pointer.buttonHeld() || QGuiApplication::modalWindow() || menuTrackingDepth_ > 0)
        return true;
    const QWindow* key = QGuiApplication::focusWindow();
    if (key && key != popupPanel_)
        return true;
    return s_.appState.popupMultiSelecting;
}

}
