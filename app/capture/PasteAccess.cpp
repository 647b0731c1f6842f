/*
 * Caches whether pasting is allowed, and why not, and tells bound views when either changes.
 * refresh() reads the trust service, updates the cache, signals, then lets watch() start or stop a
 * one-shot timer that leads back to refresh(). Construction reads the state once without a timer,
 * so polling begins with the first refresh(). AccessibilityPrompt sets off the same cycle when it
 * finds pasting off.
 */
#include "app/capture/PasteAccess.h"

#include "platform/windows/AccessibilityTrust.h"

namespace morvel {

namespace {
const QString kCheckMark = QStringLiteral("\u2705");
const QString kWarning = QStringLiteral("\u26A0\uFE0F");
}

PasteAccess::PasteAccess(CaptureServices services, QObject* parent) : QObject(parent), services_(std::move(services))
{
    allowed_ = services_.trust.isTrusted();
    explanation_ = allowed_ ? QString() : services_.trust.explanation();
}

PasteAccess::~PasteAccess() { services_.scheduler.cancel(timer_); }

void PasteAccess::refresh()
{
    const bool trusted = services_.trust.isTrusted();
    const QString why = trusted ? QString() : services_.trust.explanation();
    const bool explanationChanged = why != explanation_;
    explanation_ = why;
    if (trusted != allowed_) {
        allowed_ = trusted;
        if (trusted) {
            // Tested before setFixing(false) clears it: the toast is for a user who pressed Fix,
            // not for access that came back unasked.
            if (fixing_ && services_.toast)
                services_.toast(QStringLiteral("Pasting works again"), kCheckMark);
            setFixing(false);
            if (services_.captureLog)
                services_.captureLog([] { return QStringLiteral("paste access: allowed"); });
        } else if (services_.captureLog) {
            services_.captureLog([] { return QStringLiteral("paste access: off"); });
        }
        emit allowedChanged();
    } else if (explanationChanged) {
        // The explanation property also notifies through allowedChanged, so a new reason alone has
        // to emit it.
        emit allowedChanged();
    }
    watch();
}

void PasteAccess::watch()
{
    if (allowed_) {
        services_.scheduler.cancel(timer_);
        timer_ = 0;
        return;
    }
    if (timer_ != 0)
        return;
    timer_ = services_.scheduler.schedule(recheckInterval, [this] {
        // Token 0 means no timer is pending. Were it left set, watch() inside this refresh() would
        // return early and polling would end after one round instead of going on at 2 s, 4 s, 6 s.
        timer_ = 0;
        refresh();
    });
}

void PasteAccess::fix()
{
    setFixing(true);
    // Nothing can be granted on Linux: there is no prompt to ask for and no settings pane to open.
    if (services_.hidePopup)
        services_.hidePopup(false, nullptr);
    if (services_.captureLog)
        services_.captureLog([] { return QStringLiteral("paste access: fix pressed"); });
    refresh();
}

void PasteAccess::setFixing(bool value)
{
    if (fixing_ == value)
        return;
    fixing_ = value;
    emit fixingChanged();
}

AccessibilityPrompt::AccessibilityPrompt(CaptureServices services, PasteAccess& access)
    : services_(std::move(services))
    , access_(access)
{
}

void AccessibilityPrompt::showIfNeeded()
{
    if (services_.trust.isTrusted())
        return;
    if (services_.toast)
        services_.toast(QStringLiteral("Copied. Pasting is off: open Morvel and click Fix"), kWarning);
    access_.refresh();
}

}
