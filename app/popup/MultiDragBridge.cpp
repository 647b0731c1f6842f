/*
 * Carries several clips through one drag, from what it offers to what happens where it ends.
 * startDrag() sorts the clips into texts and files, has the policy choose a delivery and draws the
 * stacked picture; movedTo() keeps the hint up to date, and endedAt() warns, pastes or does
 * nothing, depending on that delivery, on whether the drop was taken and on the window under the
 * pointer. The delivery and the dragged clips stay in members between these calls, so endedAt()
 * must follow the startDrag() it belongs to, and clears them.
 */
#include "app/popup/MultiDragBridge.h"

#include "app/cards/theme/SymbolTable.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/DocumentThumbnailer.h"
#include "app/store/thumbnails/SVGRenderer.h"
#include "core/paste/PasteTargetPolicy.h"
#include "platform/time/Scheduler.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace morvel {

namespace {

const QString warningIcon = QStringLiteral("\u26A0\uFE0F");
const QString clipboardIcon = QStringLiteral("\U0001F4CB");
// Caps both the pictures gathered and the pictures drawn, so the canvas grows to at most 64 + 4 *
// 4 = 80 pixels a side.
constexpr std::size_t stackedMost = 5;

QImage textIcon()
{
    if (auto symbol = SymbolTable::render(QStringLiteral("doc.text.fill"), QStringLiteral("regular"),
                                          QColor(110, 110, 116), MultiDragBridge::pictureSide))
        return *symbol;
    return DocumentThumbnailer::fileIcon(QStringLiteral("text.txt"), MultiDragBridge::pictureSide);
}

QString fileName(const std::string& fileURL) { return QUrl(QString::fromStdString(fileURL)).fileName(); }

bool takesFilesOnly(const WindowInfo& target)
{
    const auto id = target.appID();
    return id && PasteTargetPolicy::fileBrowsers().contains(*id);
}

}

MultiDragPolicy::Payload MultiDragBridge::payload(ClipboardStore& store, const std::vector<ClipItem>& clips,
                                                  int& missing)
{
    std::vector<MultiDragPolicy::Part> parts;
    for (const ClipItem& clip : clips) {
        if (clip.content.isText()) {
            parts.push_back(MultiDragPolicy::Part::text(std::string(clip.content.text())));
            continue;
        }
        // A payload that cannot be read is left off the drag and counted.
        const auto path = store.fileURL(clip);
        if (path && QFileInfo(*path).isReadable())
            parts.push_back(MultiDragPolicy::Part::file(QUrl::fromLocalFile(*path).toString().toStdString()));
    }
    // Each clip adds one part or none, so the difference is the number left off: five clips with
    // one unreadable file give four parts and a count of 1.
    missing = static_cast<int>(clips.size() - parts.size());
    return MultiDragPolicy::payload(parts);
}

std::unique_ptr<QMimeData> MultiDragBridge::dropData(const MultiDragPolicy::Payload& payload, bool withText)
{
    auto data = std::make_unique<QMimeData>();
    if (withText && payload.text)
        data->setText(QString::fromStdString(*payload.text));
    if (!payload.files.empty()) {
        QList<QUrl> urls;
        QByteArray copied("copy");
        for (const std::string& file : payload.files) {
            urls.push_back(QUrl(QString::fromStdString(file)));
            copied += '\n' + QByteArray::fromStdString(file);
        }
        data->setUrls(urls);
        // File managers read this form.
        data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    }
    return data;
}

std::optional<MultiDragBridge::Drag> MultiDragBridge::startDrag(const std::vector<ClipItem>& clips)
{
    const MultiDragPolicy::Payload carried = payload(services_.store, clips, missingFiles_);
    draggedText_ = carried.text.has_value();
    draggedFiles_ = static_cast<int>(carried.files.size());
    draggedClips_ = clips;
    textClips_.clear();
    std::copy_if(clips.begin(), clips.end(), std::back_inserter(textClips_),
                 [](const ClipItem& clip) { return clip.content.isText(); });
    // Must be settled before pictures() runs, which reads delivery_ to choose what to show.
    delivery_ = MultiDragPolicy::delivery(static_cast<int>(clips.size()), draggedText_, draggedFiles_ > 0, canPaste());

    const std::vector<QImage> shown = pictures(carried, clips);
    if (shown.empty()) {
        cleanUp();
        return std::nullopt;
    }
    services_.helperTips.used(HelperTip::dragOut);
    std::unique_ptr<QMimeData> data;
    if (delivery_ == MultiDragPolicy::Delivery::paste) {
        // Only the clips' ids, which no other program takes.
        data = std::make_unique<QMimeData>();
        QByteArray ids;
        for (const ClipItem& clip : clips)
            ids += QByteArray::fromStdString(clip.id.toString()) + '\n';
        data->setData(QLatin1String(privateType), ids);
    } else {
        // For dropFilesThenPasteText the text stays out of the drop, since endedAt() pastes it
        // afterwards and it could otherwise arrive twice.
        data = dropData(carried, delivery_ == MultiDragPolicy::Delivery::drop);
    }
    return Drag{std::move(data), stacked(shown), QPointF(pictureSide / 2.0, pictureSide / 2.0)};
}

// Without a pasteAccessAllowed callback, pasting counts as allowed. It is asked anew each time, so
// the answer at the end of a drag can differ from the one delivery_ was chosen with.
bool MultiDragBridge::canPaste() const { return !services_.pasteAccessAllowed || services_.pasteAccessAllowed(); }

std::vector<QImage> MultiDragBridge::pictures(const MultiDragPolicy::Payload& payload,
                                              const std::vector<ClipItem>& clips) const
{
    std::vector<QImage> result;
    if (delivery_ == MultiDragPolicy::Delivery::paste) {
        for (std::size_t i = 0; i < std::min(clips.size(), stackedMost); ++i)
            result.push_back(preview(clips[i]));
        return result;
    }
    // The joined texts share one icon, which uses up one of the five places: a drop with text and
    // six files shows the icon and the first four files.
    if (delivery_ == MultiDragPolicy::Delivery::drop && payload.text)
        result.push_back(textIcon());
    for (const std::string& file : payload.files) {
        if (result.size() == stackedMost)
            break;
        result.push_back(preview(file, clips));
    }
    return result;
}

QImage MultiDragBridge::stacked(const std::vector<QImage>& pictures)
{
    const std::size_t shown = std::min(pictures.size(), stackedMost);
    if (shown == 0)
        return {};
    const int offset = stackStep * static_cast<int>(shown - 1);
    QImage image(pictureSide + offset, pictureSide + offset, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (std::size_t i = 0; i < shown; ++i) {
        const QImage& picture = pictures[i];
        // Each picture fits its own 64-pixel square and is centred there: a 128 by 64 picture as
        // the second in the stack becomes 64 by 32 and is drawn at x 4, y 20.
        const QSize size = picture.size().scaled(pictureSide, pictureSide, Qt::KeepAspectRatio);
        const int step = stackStep * static_cast<int>(i);
        const QRect box(step + (pictureSide - size.width()) / 2, step + (pictureSide - size.height()) / 2, size.width(),
                        size.height());
        painter.drawImage(box, picture);
    }
    return image;
}

// Picks a picture by the clip's kind from the store's caches, or by rendering the SVG or taking
// the file's icon. Text, and whatever yields no picture or an empty one, ends up with the text
// icon.
QImage MultiDragBridge::preview(const ClipItem& clip) const
{
    const ClipContent& content = clip.content;
    const auto path = services_.store.fileURL(clip);
    std::optional<QImage> picture;
    switch (content.kind()) {
    case ClipContent::Kind::text:
        break;
    case ClipContent::Kind::image:
        picture = services_.store.cachedImage(content.filename());
        break;
    case ClipContent::Kind::video:
        picture = services_.store.cachedVideoThumbnail(content.filename());
        break;
    case ClipContent::Kind::svg:
        if (QFile file(path.value_or(QString())); path && file.open(QIODevice::ReadOnly))
            picture = SVGRenderer::render(file.readAll(), pictureSide);
        break;
    case ClipContent::Kind::file:
        if (path)
            return DocumentThumbnailer::fileIcon(*path, pictureSide);
        break;
    }
    return picture && !picture->isNull() ? *picture : textIcon();
}

// The payload keeps only URLs, so the clip behind a file is found again by its file name. Files of
// clips that aren't images or videos, or whose cached picture is missing, get the icon for their
// path.
QImage MultiDragBridge::preview(const std::string& fileURL, const std::vector<ClipItem>& clips) const
{
    const QString name = fileName(fileURL);
    for (const ClipItem& clip : clips) {
        const ClipContent& content = clip.content;
        const bool video = content.kind() == ClipContent::Kind::video;
        if (!(video || content.kind() == ClipContent::Kind::image)
            || QString::fromStdString(content.filename()) != name)
            continue;
        const auto picture = video ? services_.store.cachedVideoThumbnail(content.filename())
                                   : services_.store.cachedImage(content.filename());
        if (picture && !picture->isNull())
            return *picture;
    }
    return DocumentThumbnailer::fileIcon(QUrl(QString::fromStdString(fileURL)).toLocalFile(), pictureSide);
}

void MultiDragBridge::movedTo(QPointF at, const QRectF& ownWindow)
{
    if (delivery_ == MultiDragPolicy::Delivery::drop)
        return;
    const QPointF moved = at - lastHintPoint_;
    // Looks the window up again once the pointer is more than 8 pixels from the last lookup: a
    // move of (6, 6) gives 72 and does, (5, 5) gives 50 and doesn't. The reference point moves
    // only on a lookup, so slow steps add up. In between, the hint follows the pointer with the
    // target found last.
    if (QPointF::dotProduct(moved, moved) > lookupDistanceSquared) {
        lastHintPoint_ = at;
        hintTarget_ = ownWindow.contains(at) || !services_.dropTarget ? std::nullopt : services_.dropTarget(at);
    }
    const auto name = hintTarget_ ? hintTarget_->name() : std::nullopt;
    const std::string text = MultiDragPolicy::dropHint(static_cast<int>(draggedClips_.size()), name, delivery_);
    if (services_.showDropHint)
        services_.showDropHint(QString::fromStdString(text), hintTarget_, at);
}

void MultiDragBridge::endedAt(QPointF at, bool taken, const QRectF& ownWindow)
{
    if (services_.hideDropHint)
        services_.hideDropHint();
    lastHintPoint_ = {};
    const bool cancelled = ownWindow.contains(at);
    // Looked up afresh, as the hint's target may belong to a point some pixels away. A drag that
    // ends over its own window gets no target, so nothing is pasted below and no warning about a
    // missing window is shown.
    const std::optional<WindowInfo> target =
        cancelled || !services_.dropTarget ? std::nullopt : services_.dropTarget(at);
    const std::string name = target ? target->name().value_or("That app") : "That app";
    if (services_.captureLog) {
        const auto clips = draggedClips_.size();
        const auto delivery = delivery_;
        const auto targetName = target ? target->name() : std::nullopt;
        services_.captureLog([=] {
            return QStringLiteral("drag ended: clips=%1 delivery=%2 op=%3 cancelled=%4 target=%5")
                .arg(clips)
                .arg(QString::fromUtf8(nameOf(deliveryNames, delivery).data()))
                .arg(taken ? 1 : 0)
                .arg(cancelled ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(QString::fromStdString(targetName.value_or("none")));
        });
    }

    using Delivery = MultiDragPolicy::Delivery;
    // With a plain drop the receiving program already has the data, so a taken one leads at most
    // to a message.
    if (delivery_ == Delivery::drop) {
        if (taken) {
            if (const auto left = MultiDragPolicy::leftBehindMessage(missingFiles_))
                warn(*left);
            else if (draggedClips_.size() >= 2 && draggedText_ && !canPaste())
                warn(MultiDragPolicy::needsAccessibilityMessage);
        } else if (!cancelled) {
            const bool pictures = std::any_of(draggedClips_.begin(), draggedClips_.end(), [](const ClipItem& clip) {
                return clip.content.kind() == ClipContent::Kind::image || clip.content.kind() == ClipContent::Kind::svg;
            });
            // A refused drop is pasted instead if there is a window, pasting is allowed and the
            // policy finds the texts or pictures worth trying; otherwise the user is told of the
            // refusal.
            if (target && !draggedClips_.empty() && canPaste()
                && MultiDragPolicy::pasteIsWorthTrying(draggedText_, pictures)) {
                if (services_.toast)
                    services_.toast(QString::fromStdString(name + " wouldn't take the drop \u2014 pasting instead"),
                                    clipboardIcon);
                paste(draggedClips_, *target, 0);
            } else {
                warn(MultiDragPolicy::refusedMessage(draggedText_, draggedFiles_));
            }
        }
    } else if (!target) {
        if (!cancelled)
            warn(MultiDragPolicy::noWindowMessage(draggedFiles_));
    } else if (delivery_ == Delivery::paste) {
        if (takesFilesOnly(*target))
            warn(name + " only takes files \u2014 drop text onto a document");
        else
            paste(draggedClips_, *target, 0);
    } else if (!taken) {
        // The files were refused, so all the clips are pasted, texts and files alike.
        paste(draggedClips_, *target, 0);
    } else if (!takesFilesOnly(*target)) {
        // The files have been taken already, so only the text clips follow, 0.45 seconds later.
        paste(textClips_, *target, textAfterFilesDelay);
    } else if (const auto message = MultiDragPolicy::fileOnlyTargetMessage(name, static_cast<int>(textClips_.size()))) {
        warn(*message);
    } else {
        paste(textClips_, *target, textAfterFilesDelay);
    }
    cleanUp();
}

// Outside the paste board the popup is hidden first and the paste waits at least 0.35 seconds: a
// delay of 0 becomes 0.35, while 0.45 stays. On the paste board nothing is hidden, so 0 pastes at
// once and a longer delay is kept as given.
void MultiDragBridge::paste(const std::vector<ClipItem>& clips, const WindowInfo& target, double after)
{
    if (clips.empty() || !services_.pasteInto)
        return;
    // Holds copies, as endedAt() calls cleanUp() right after and empties the member lists passed
    // in here.
    auto start = [pasteInto = services_.pasteInto, clips, target] { pasteInto(clips, target); };
    if (!inPasteBoard_) {
        if (services_.hidePopup)
            services_.hidePopup(false, {});
        services_.scheduler.schedule(std::max(after, popupCloseDelay), std::move(start));
    } else if (after <= 0) {
        start();
    } else {
        services_.scheduler.schedule(after, std::move(start));
    }
}

void MultiDragBridge::warn(const std::string& message) const
{
    if (services_.toast)
        services_.toast(QString::fromStdString(message), warningIcon);
}

void MultiDragBridge::cleanUp()
{
    delivery_ = MultiDragPolicy::Delivery::drop;
    hintTarget_.reset();
    missingFiles_ = 0;
    draggedText_ = false;
    draggedFiles_ = 0;
    draggedClips_.clear();
    textClips_.clear();
}

}
