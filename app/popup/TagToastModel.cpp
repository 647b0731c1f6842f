/*
 * Turns the store's last-tagged signal into a toast and takes it down again on commit, dismissal
 * or time-out. Each of those calls animate() before setToast(), which emits changed() only when
 * the toast really differs. The destructor cancels the scheduled time-outs.
 */
#include "app/popup/TagToastModel.h"
#include "app/popup/PopupTransition.h"

#include "app/shell/SettingsStore.h"
#include "app/store/ClipboardStore.h"

#include <QPointer>

namespace morvel {

// The store's current id counts as already seen, so a clip tagged before construction raises no
// toast.
TagToastModel::TagToastModel(const PopupServices& services, PopupTransition& transition, QObject* parent)
    : QObject(parent)
    , services_(services)
    , transition_(transition)
    , lastTaggedID_(services.store.lastTaggedID())
{
    connect(&services_.store, &ClipboardStore::lastTaggedIDChanged, this, &TagToastModel::lastTaggedIDChanged);
}

TagToastModel::~TagToastModel()
{
    for (const auto timer : timers_)
        services_.scheduler.cancel(timer);
}

void TagToastModel::lastTaggedIDChanged()
{
    const auto id = services_.store.lastTaggedID();
    if (id == lastTaggedID_)
        return;
    // Recorded before the checks below, so a clip tagged while custom tagging is off is not
    // offered later under the same id.
    lastTaggedID_ = id;
    if (!id || !services_.settings.customTaggingEnabled().get())
        return;
    const ClipItem* item = services_.clip(*id);
    if (!item || !item->details().smartTag)
        return;
    show(*id, QString::fromStdString(*item->details().smartTag));
}

void TagToastModel::setToast(std::optional<Toast> toast)
{
    if (toast == toast_)
        return;
    toast_ = std::move(toast);
    emit changed();
}

void TagToastModel::show(const Uuid& id, const QString& tag)
{
    transition_.animate(180);
    setToast(Toast{id, tag});
    const int token = ++token_;
    QPointer<TagToastModel> self(this);
    timers_.push_back(services_.scheduler.schedule(seconds, [self, token] {
        if (self && self->token_ == token) {
            self->transition_.animate(180);
            self->setToast(std::nullopt);
        }
    }));
}

void TagToastModel::commit(const QString& text)
{
    if (!toast_)
        return;
    // Copied out first, so the id stays valid whatever the rename does to toast_.
    const Uuid id = toast_->id;
    services_.store.renameTag(text.toStdString(), id);
    transition_.animate(180);
    setToast(std::nullopt);
}

void TagToastModel::dismiss()
{
    transition_.animate(180);
    setToast(std::nullopt);
}

}
