/*
 * Picks how one clip is previewed: a kind such as "text", "link" or "pdf", and the picture source,
 * colour, file or URL that goes with it. rebuild() works these out together from the clip, the
 * services and whether video plays, then announces them with one changed signal. Titles, document
 * name and masking are read from the clip when asked for, and fillText() writes the clip's text
 * into a document the view hands over.
 */
#include "app/cards/previews/ClipPreviewModel.h"

#include "app/cards/faces/CardPictures.h"
#include "app/cards/faces/CardServices.h"
#include "app/cards/faces/RichText.h"
#include "app/store/PayloadFiles.h"
#include "core/base/UnicodeText.h"
#include "core/colours/HexColor.h"

#include <QFileInfo>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace morvel {

ClipPreviewModel::ClipPreviewModel(QObject* parent) : QObject(parent) {}

void ClipPreviewModel::componentComplete()
{
    if (!services_)
        setServices(CardServices::of(this));
}

void ClipPreviewModel::setServices(CardServices* services)
{
    services_ = services;
    // File checks and folders come from the services, so a clip set before them has to be worked
    // out again.
    rebuild();
}

void ClipPreviewModel::setItem(const QVariant& item)
{
    ClipValue value = item.value<ClipValue>();
    if (value == clip_)
        return;
    clip_ = std::move(value);
    rebuild();
}

void ClipPreviewModel::setIsRevealed(bool revealed)
{
    if (revealed == isRevealed_)
        return;
    // Only isMasked() depends on this, so the signal is enough and no rebuild is needed.
    isRevealed_ = revealed;
    emit changed();
}

void ClipPreviewModel::setPlaysVideo(bool plays)
{
    if (plays == playsVideo_)
        return;
    playsVideo_ = plays;
    // A video clip changes between "poster" and "video" with this flag, and each uses different
    // fields.
    rebuild();
}

void ClipPreviewModel::rebuild()
{
    // Every field is reset before a case is chosen: each case sets only its own, and the rest
    // would otherwise still hold the previous clip's values. An empty clip leaves with just these
    // defaults.
    pictureSource_.clear();
    picturePadding_ = 8;
    colour_ = QColor();
    colourLabel_.clear();
    linkPreviewSource_.clear();
    linkIconSource_.clear();
    videoFile_.clear();
    pdfUrl_.clear();
    kind_ = QStringLiteral("text");
    const ClipItem* clip = clip_.item();
    if (!clip) {
        emit changed();
        return;
    }
    // Null without services. Cases that need a file then take their fallback, such as "missing"
    // for an image or "document" for a PDF.
    CardPictures* pictures = services_ ? &services_->pictures() : nullptr;
    const ClipContent& content = clip->content;
    switch (content.kind()) {
    case ClipContent::Kind::text:
        if (clip->category == ClipCategory::link) {
            kind_ = QStringLiteral("link");
            // A link keeps its kind without pictures; each source stays empty unless its image can
            // be shown.
            if (pictures && clip->details().linkImageFilename
                && pictures->showsImage(*clip->details().linkImageFilename))
                linkPreviewSource_ = CardPictures::source("image", *clip->details().linkImageFilename);
            if (pictures && clip->details().linkIconFilename && pictures->showsImage(*clip->details().linkIconFilename))
                linkIconSource_ = CardPictures::source("image", *clip->details().linkIconFilename);
        } else if (clip->category == ClipCategory::color) {
            // A colour clip whose text does not parse as hex stays "text", the kind set above.
            if (const auto hex = HexColor::parse(content.text())) {
                kind_ = QStringLiteral("colour");
                colour_ = QColor(hex->red, hex->green, hex->blue);
                colourLabel_ = QString::fromStdString(UnicodeText::uppercased(content.text()));
            }
        }
        break;
    case ClipContent::Kind::image:
        if (pictures && pictures->showsImage(content.filename())) {
            kind_ = QStringLiteral("picture");
            pictureSource_ = CardPictures::source("image", content.filename());
        } else {
            kind_ = QStringLiteral("missing");
        }
        break;
    case ClipContent::Kind::svg:
        pictureSource_ = CardPictures::source("svg", content.filename());
        // An icon's file is not checked here, unlike that of other drawings, which turn to
        // "missing" when it is absent.
        if (clip->category == ClipCategory::icon) {
            kind_ = QStringLiteral("icon");
        } else {
            // The drawing shows when it renders; the view turns to the missing state when it does not.
            const QString path =
                pictures ? PayloadFiles::path(pictures->folders().images, content.filename()) : QString();
            kind_ = !path.isEmpty() && QFileInfo::exists(path) ? QStringLiteral("picture") : QStringLiteral("missing");
            picturePadding_ = 12;
        }
        break;
    case ClipContent::Kind::video:
        if (playsVideo_) {
            // The kind stays "video" even when no file is found; only videoFile_ tells the two
            // apart.
            kind_ = QStringLiteral("video");
            // The player is made only for a file that is there; otherwise the area stays black.
            const QString path =
                pictures ? PayloadFiles::path(pictures->folders().videos, content.filename()) : QString();
            if (!path.isEmpty() && QFileInfo::exists(path))
                videoFile_ = path;
        } else {
            kind_ = QStringLiteral("poster");
            pictureSource_ = CardPictures::source("video", content.filename());
        }
        break;
    case ClipContent::Kind::file: {
        const QString path = pictures ? PayloadFiles::path(pictures->folders().files, content.filename()) : QString();
        // The type is taken from the original name, in lower case, so "Report.PDF" counts as a
        // PDF. The file itself is looked up by its stored name.
        const bool pdf = UnicodeText::lowercased(PayloadFiles::extension(content.originalName())) == "pdf";
        if (pdf && !path.isEmpty() && QFileInfo::exists(path)) {
            kind_ = QStringLiteral("pdf");
            pdfUrl_ = QUrl::fromLocalFile(path);
        } else {
            // Also reached by a PDF whose file is not on disk.
            kind_ = QStringLiteral("document");
            pictureSource_ = CardPictures::source("doc", content.filename());
        }
        break;
    }
    }
    emit changed();
}

QString ClipPreviewModel::fullPictureSource() const
{
    const ClipItem* clip = clip_.item();
    // Only image clips have a full picture; for the others the source is empty. Whether the file
    // exists is not checked here.
    if (!clip || clip->content.kind() != ClipContent::Kind::image)
        return {};
    return CardPictures::source("full", clip->content.filename());
}

QString ClipPreviewModel::linkTitle() const
{
    const ClipItem* clip = clip_.item();
    return clip && clip->details().linkTitle ? QString::fromStdString(*clip->details().linkTitle) : QString();
}

bool ClipPreviewModel::hasLinkTitle() const
{
    const ClipItem* clip = clip_.item();
    // True for a title that is set but empty, which linkTitle() alone cannot tell from no title.
    return clip && clip->details().linkTitle;
}

QString ClipPreviewModel::documentName() const
{
    const ClipItem* clip = clip_.item();
    return clip ? QString::fromStdString(clip->content.originalName()) : QString();
}

bool ClipPreviewModel::isMasked() const
{
    const ClipItem* clip = clip_.item();
    // Revealing lifts the mask only through isRevealed_; the clip itself stays sensitive.
    return clip && clip->isSensitive && !isRevealed_;
}

void ClipPreviewModel::fillText(QQuickTextDocument* document) const
{
    const ClipItem* clip = clip_.item();
    if (!document || !document->textDocument() || !clip)
        return;
    QTextDocument& target = *document->textDocument();
    // HTML first, the form Qt's engine draws in full; else RTF.
    const ClipDetails& details = clip->details();
    auto rich = details.htmlData ? RichText::fromHtml(QByteArray::fromStdString(*details.htmlData)) : nullptr;
    // RTF is tried both when the clip has no HTML and when its HTML gave no document; plain text
    // comes last.
    if (!rich && details.rtfData)
        rich = RichText::document(*details.rtfData);
    if (rich)
        RichText::fill(target, *rich);
    else
        target.setPlainText(QString::fromUtf8(clip->content.text()));
    // Two points between lines.
    QTextCursor cursor(&target);
    // The block format reaches only the selected blocks, so the whole document is selected after
    // it has been filled.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(2, QTextBlockFormat::LineDistanceHeight);
    // Merging changes the line height alone and keeps the alignment and margins that rich text
    // brought along.
    cursor.mergeBlockFormat(spacing);
}

}
