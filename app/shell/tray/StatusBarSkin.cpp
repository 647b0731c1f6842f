// StatusBarController's skin chrome around the popup view, and the popup's brief preview of a
// newly chosen skin.
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/SkinChrome.h"
#include "app/shell/tray/StatusBarController.h"
#include "platform/windows/ScreenSpace.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QScreen>

namespace morvel {

// Without a panel this does nothing, and nothing is lost: buildPanel applies the stored skin once
// the chrome exists.
void StatusBarController::applySkinChrome(Skin skin)
{
    if (!popupPanel_ || !chrome_)
        return;
    const SkinChrome chrome = SkinChrome::of(skin, s_.settings.cuttingBoardMat().get());
    // A skin that follows the system is dark when the palette's window colour has a lightness
    // below 128, on a scale of 0 to 255.
    const bool dark = chrome.appearance == SkinChrome::Appearance::dark
                      || (chrome.appearance == SkinChrome::Appearance::system
                          && QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    // The backdrop is a translucent material where a compositor blends it with what lies behind,
    // and the same colour opaque where none does.
    QColor backdrop = dark ? QColor(40, 40, 44) : QColor(236, 236, 238);
    if (animates())
        backdrop.setAlphaF(0.86f);
    chrome_->setProperty("dark", dark);
    chrome_->setProperty("outlineColor", chrome.outline);
    chrome_->setProperty("outlineWidth", chrome.outlineWidth);
    chrome_->setProperty("backing", chrome.backing);
    chrome_->setProperty("backdropShown", chrome.backdropShown);
    chrome_->setProperty("backdropColor", backdrop);
}

// A popup the user opened is left alone, and one already showing as a preview only gets its
// countdown restarted.
void StatusBarController::previewSkinChange()
{
    s_.scheduler.cancel(skinPreviewHideTask_);
    skinPreviewHideTask_ = 0;
    if (popupPanel_ && popupPanel_->isVisible()) {
        if (isPreviewingSkin_)
            scheduleSkinPreviewHide();
        return;
    }
    // Set before the show, because panelResignedKey ignores a focus loss while this is true, and a
    // preview never asks for the keyboard.
    isPreviewingSkin_ = true;
    showPopup(true);
    scheduleSkinPreviewHide();
}

void StatusBarController::scheduleSkinPreviewHide()
{
    skinPreviewHideTask_ = s_.scheduler.schedule(skinPreviewDuration, [this] {
        skinPreviewHideTask_ = 0;
        // A normal show during the preview clears the flag and takes the popup over, so it must
        // stay open.
        if (!isPreviewingSkin_)
            return;
        // While the colour panel is open, the preview gets another full skinPreviewDuration each
        // time the task fires.
        if (s_.matColorPanelOpen && s_.matColorPanelOpen()) {
            scheduleSkinPreviewHide();
            return;
        }
        // hidePopup returns early for a hidden panel without clearing this, which would leave the
        // flag set if the preview never appeared.
        isPreviewingSkin_ = false;
        hidePopup(false);
    });
}

void StatusBarController::makeRoomForPreview()
{
    if (!isPreviewingSkin_ || !popupPanel_ || !popupPanel_->isVisible() || !popupPanel_->screen())
        return;
    QWindow* settings = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()
            && (window->objectName() == QStringLiteral("SettingsWindow")
                || QString::fromLatin1(window->metaObject()->className()) == QStringLiteral("SettingsWindow"))) {
            settings = window;
            break;
        }
    }
    if (!settings || settings->screen() != popupPanel_->screen()
        || !settings->geometry().intersects(popupPanel_->geometry()))
        return;
    const ScreenSpace space = ScreenSpace::current();
    const Rect popup = space.toCore(QRectF(popupPanel_->geometry()));
    const Rect visible = space.toCore(QRectF(popupPanel_->screen()->availableGeometry()));
    const Rect window = space.toCore(QRectF(settings->geometry()));
    // Core y grows upwards, so minY is a lower edge. With the popup's at 700 and the available
    // area's at 40, top is 688, bottom 48 and the room 640: a window 800 high shrinks to 640, and
    // one 500 high keeps its size and spans 188 to 688.
    const double top = popup.minY() - 12;
    const double bottom = visible.minY() + 8;
    const double height = std::min(top - bottom, window.height);
    // This also catches a negative height, when there is no room below the popup, as a minimum
    // height is never below 0.
    if (settings->minimumHeight() > height)
        return;
    settings->setGeometry(space.toQt(Rect{window.x, top - height, window.width, height}).toRect());
}

}
