/*
 * Keeps a copy of the selected clip and derives from it what the inspector shows. Both the
 * library's selection and the store's changes lead to follow(), which compares the clip now
 * selected with the copy, replaces it and announces the change. The answers about the clip hold no
 * state of their own: they come from that copy and the revealed flag, so one itemChanged covers
 * them. The layout depends on the width and on whether the clip is a picture.
 */
#include "app/library/LibraryInspector.h"
#include "app/cards/faces/CardPictures.h"
#include "app/library/LibraryController.h"
#include "app/popup/ClipCommands.h"
#include "app/store/ClipboardStore.h"
#include "core/library/LibraryPreviewLayout.h"

#include <algorithm>

namespace morvel {

LibraryInspector::LibraryInspector(LibraryController& library, ClipboardStore& store, PictureReadable pictureReadable,
                                   QObject* parent)
    : QObject(parent)
    , library_(library)
    , store_(store)
    , pictureReadable_(std::move(pictureReadable))
{
    connect(&library_, &LibraryController::selectionChanged, this, &LibraryInspector::follow);
    connect(&store_, &ClipboardStore::itemsChanged, this, &LibraryInspector::follow);
    // A switch between a text and a picture can change sideBySide() at the same width, so a new
    // clip also announces the layout.
    connect(this, &LibraryInspector::itemChanged, this, &LibraryInspector::layoutChanged);
    // Picks up a clip that was selected before these connections were made.
    follow();
}

// The selected clip as the store has it. Another clip hides what was revealed and asks the store
// for what a colour or a link still lacks; a change of the same clip keeps both.
void LibraryInspector::follow()
{
    const ClipItem* now = library_.selectedClip();
    const ClipItem* shown = clip_.item();
    if (!now && !shown)
        return;
    if (now && shown && *now == *shown)
        return;
    // Going from a clip to no selection counts as another clip too, so content revealed earlier is
    // hidden when the same clip is selected again.
    const bool another = !now || !shown || now->id != shown->id;
    clip_ = now ? ClipValue(*now) : ClipValue();
    if (another)
        revealed_ = false;
    emit itemChanged();
    // The store may answer at once, with a change that comes back here.
    const ClipItem* asked = clip_.item();
    // The answer changes a clip with the same id, so `another` is false when it comes back here
    // and the store isn't asked again.
    if (another && asked && asked->category == ClipCategory::color)
        store_.backfillColorNameIfNeeded(asked->id);
    else if (another && asked && asked->category == ClipCategory::link)
        store_.fetchLinkMetadataIfNeeded(asked->id);
}

QVariant LibraryInspector::item() const { return clip_.isValid() ? QVariant::fromValue(clip_) : QVariant(); }

void LibraryInspector::setRevealed(bool revealed)
{
    if (revealed == revealed_)
        return;
    revealed_ = revealed;
    emit itemChanged();
}

bool LibraryInspector::isHidden() const { return clip() && clip()->isSensitive && !revealed_; }

bool LibraryInspector::isEditableText() const
{
    const ClipItem* item = clip();
    // Text that is still hidden doesn't count as editable, so previewKind() falls through to
    // "preview" until it is revealed.
    return item && item->content.isText() && item->category != ClipCategory::link
           && item->category != ClipCategory::color && !isHidden();
}

bool LibraryInspector::isPicture() const { return clip() && clip()->content.kind() == ClipContent::Kind::image; }

QString LibraryInspector::previewKind() const
{
    if (isEditableText())
        return QStringLiteral("editor");
    // An empty `pictureReadable_` is tested before the call, since calling an empty std::function
    // throws; the picture then gets "preview".
    if (isPicture() && !isHidden() && pictureReadable_ && pictureReadable_(clip()->content.filename()))
        return QStringLiteral("picture");
    return QStringLiteral("preview");
}

QString LibraryInspector::pictureSource() const
{
    return isPicture() ? CardPictures::source("full", clip()->content.filename()) : QString();
}

bool LibraryInspector::showsOpen() const { return clip() && ClipCommands::linkURL(*clip()).has_value(); }

bool LibraryInspector::showsTag() const { return clip() && clip()->content.isText(); }

QString LibraryInspector::tagTitle() const
{
    return clip() && clip()->details().smartTag ? QStringLiteral("Rename Tag") : QStringLiteral("Add Tag");
}

QString LibraryInspector::tagHelp() const
{
    return clip() && clip()->details().smartTag ? QStringLiteral("Rename the tag") : QStringLiteral("Add a tag");
}

QString LibraryInspector::pinSymbol() const
{
    return clip() && clip()->details().pinboardName ? QStringLiteral("pin.fill") : QStringLiteral("pin");
}

QString LibraryInspector::pinHelp() const
{
    if (!clip() || !clip()->details().pinboardName)
        return QStringLiteral("Add to a pinboard");
    return QStringLiteral("On ") + QString::fromStdString(*clip()->details().pinboardName)
           + QStringLiteral(". Click to move it or take it off");
}

void LibraryInspector::setWidth(double width)
{
    // Never narrower than its minimum, whatever room the pane gives.
    width = std::max(width, minimumWidth);
    // Compared after the limit: at the initial 280, a width of 200 becomes 280 and emits nothing.
    if (width == width_)
        return;
    width_ = width;
    emit layoutChanged();
}

bool LibraryInspector::sideBySide() const { return LibraryPreviewLayout::isSideBySide(width_, isPicture()); }

double LibraryInspector::textColumnWidth() const { return LibraryPreviewLayout::textColumnWidth(width_); }

}
