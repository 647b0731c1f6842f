/*
 * Gives QML the details of one clip and passes two edited texts on to be stored. The getters read
 * the held clip on each call, so a new clip needs only the changed signal to refresh them. The
 * services, handed in or found when QML completes the object, give rows() its calendar, locale and
 * file measures, and supply the save functions where none were set.
 */
#include "app/cards/previews/ClipMetadataModel.h"

#include "app/cards/faces/CardPictures.h"
#include "app/cards/faces/CardServices.h"
#include "app/store/ClipboardStore.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "app/store/thumbnails/VideoThumbnailer.h"

namespace morvel {

ClipMetadataModel::ClipMetadataModel(QObject* parent) : QObject(parent) {}

void ClipMetadataModel::componentComplete()
{
    // Services handed in before completion win over those found through the object.
    if (!services_)
        setServices(CardServices::of(this));
}

void ClipMetadataModel::setServices(CardServices* services)
{
    services_ = services;
    // Save functions set beforehand through setSaves() are kept, as long as they include one for
    // the note.
    if (services && !saves_.note) {
        // The functions may be called after the services are gone; the guarded pointer then turns
        // a save into nothing.
        QPointer<CardServices> held(services);
        saves_.note = [held](const Uuid& id, const std::optional<std::string>& text) {
            if (held)
                held->store().setNote(text, id);
        };
        saves_.tags = [held](const Uuid& id, const std::optional<std::string>& text) {
            if (held)
                held->store().setOwnTags(text, id);
        };
    }
    emit changed();
}

void ClipMetadataModel::setItem(const QVariant& item)
{
    ClipValue value = item.value<ClipValue>();
    if (value == clip_)
        return;
    // Compared before the move below overwrites the old clip. The id is announced last, so whoever
    // reacts to it finds the new note and tags already in place.
    const bool otherClip = value.id() != clip_.id();
    clip_ = std::move(value);
    emit changed();
    if (otherClip)
        emit clipIdChanged();
}

QString ClipMetadataModel::note() const
{
    const ClipItem* clip = clip_.item();
    return clip && clip->details().note ? QString::fromStdString(*clip->details().note) : QString();
}

QString ClipMetadataModel::ownTags() const
{
    const ClipItem* clip = clip_.item();
    return clip && clip->details().ownTags ? QString::fromStdString(*clip->details().ownTags) : QString();
}

QString ClipMetadataModel::imageTags() const
{
    const ClipItem* clip = clip_.item();
    return clip && clip->details().imageTags ? QString::fromStdString(*clip->details().imageTags) : QString();
}

void ClipMetadataModel::setIsHidden(bool hidden)
{
    if (hidden == isHidden_)
        return;
    isHidden_ = hidden;
    emit changed();
}

QVariantList ClipMetadataModel::rows() const
{
    const ClipItem* clip = clip_.item();
    if (!clip)
        return {};
    CardLabels::Measures measures;
    // Without services the rows are still built, with UTC, en_US and no file measures.
    const Calendar calendar = services_ ? services_->calendar() : Calendar::utc();
    const std::string locale = services_ ? services_->locale() : std::string("en_US");
    if (services_) {
        ClipboardStore& store = services_->store();
        ThumbnailCache& thumbnails = services_->thumbnails();
        const CardPictures::Folders folders = services_->pictures().folders();
        // The references are good because the measures live only as long as this call; the folders
        // are copied into each function.
        measures.pixelDimensions = [&thumbnails, folders](const std::string& name) {
            return thumbnails.pixelDimensions(PayloadFiles::path(folders.images, name));
        };
        measures.fileSize = [&store](const std::string& name) { return store.fileSize(name); };
        measures.videoDuration = [folders](const std::string& name) {
            return VideoThumbnailer::duration(PayloadFiles::path(folders.videos, name));
        };
        measures.videoFileSize = [&store](const std::string& name) { return store.videoFileSize(name); };
        measures.documentFileSize = [&store](const std::string& name) { return store.documentFileSize(name); };
    }
    QVariantList list;
    // Editable rows are left out here, as QML gets their texts from note and ownTags.
    for (const auto& row : MetadataRows::build(*clip, isHidden_, measures, calendar, locale))
        if (!row.editable)
            list.append(QVariantMap{{"label", row.label}, {"value", row.value}});
    return list;
}

void ClipMetadataModel::save(const QString& row, const QString& clipId, const QString& initial, const QString& draft)
{
    if (draft == initial)
        return;
    const auto id = Uuid::parse(clipId.toStdString());
    if (!id)
        return;
    // A cleared field is passed on as an empty string, not as an absent value.
    const std::optional<std::string> text = draft.toStdString();
    if (row == QLatin1String("Note") && saves_.note)
        saves_.note(*id, text);
    else if (row == QLatin1String("Tags") && saves_.tags)
        saves_.tags(*id, text);
}

}
