/*
 * Puts the popup's optional hooks and shared services behind plain calls, so callers need not test
 * for an unset function. An unset question answers with UTC, false or no modifiers, and an unset
 * action is dropped. Calls on the store, the tip progress and the clock go straight to the
 * references given at construction.
 */
#include "app/popup/PopupServices.h"

#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipboardStore.h"
#include "platform/time/Scheduler.h"

#include <QMimeData>

namespace morvel {

Instant PopupServices::now() const { return scheduler.clock().now(); }

Calendar PopupServices::userCalendar() const { return calendar ? calendar() : Calendar::utc(); }

bool PopupServices::isPopupVisible() const { return popupVisible && popupVisible(); }

bool PopupServices::reducesMotion() const { return reduceMotion && reduceMotion(); }

bool PopupServices::plainTextHeld() const
{
    if (!modifiers)
        return false;
    const auto held = modifiers();
    return held.testFlag(Qt::AltModifier) || held.testFlag(Qt::ShiftModifier);
}

void PopupServices::showToast(const QString& message, const QString& icon) const
{
    if (toast)
        toast(message, icon);
}

void PopupServices::logCapture(const std::function<QString()>& message) const
{
    if (captureLog)
        captureLog(message);
}

void PopupServices::closePopup() const
{
    if (hidePopup)
        hidePopup(false, nullptr);
}

// Works on a local copy and writes it back whole, so a `change` that wrote to the tip store itself
// would be overwritten.
void PopupServices::changeTipProgress(const std::function<void(HelperTipProgress&)>& change) const
{
    HelperTipProgress progress = helperTips.progress();
    change(progress);
    helperTips.setProgress(progress);
}

const ClipItem* PopupServices::clip(const Uuid& id) const { return store.clip(id); }

const ClipItem* PopupServices::clip(const QString& id) const
{
    // Text that does not parse as an id ends as null without asking the store.
    const auto parsed = Uuid::parse(id.toStdString());
    return parsed ? clip(*parsed) : nullptr;
}

void PopupServices::writeOwnClipboard(QMimeData* data) const { store.writeOwnContent(data); }

void PopupServices::writeOwnText(const QString& text) const
{
    auto* data = new QMimeData;
    data->setText(text);
    writeOwnClipboard(data);
}

void PopupServices::showMenu(MenuSpec menu, QPointF globalPosition) const
{
    if (presentMenu)
        presentMenu(std::move(menu), globalPosition);
}

}
