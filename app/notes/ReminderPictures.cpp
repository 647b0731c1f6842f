/*
 * Serves pictures to the view by id: a clip's thumbnail through the callback given at
 * construction, or a symbol drawn in a colour. An id of another form gives a null image.
 */
#include "app/notes/ReminderPictures.h"

#include "app/cards/theme/SymbolTable.h"
#include "app/store/ClipboardStore.h"

#include <QColor>
#include <algorithm>

namespace morvel {

ReminderPictures::ReminderPictures(std::function<QImage(const QString& clipId)> clip)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , clip_(std::move(clip))
{
}

QImage ReminderPictures::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image;
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() == 2 && parts[0] == QLatin1String("clip") && clip_) {
        image = clip_(parts[1]);
    } else if (parts.size() == 4 && parts[0] == QLatin1String("symbol")) {
        // The longer side counts: a request for 48 by 20 draws at 48, and one without a valid size
        // at 32. The id carries the colour without its '#', which would start a fragment in a URL.
        const int pixels = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 32;
        image = SymbolTable::render(parts[1], parts[2], QColor(QLatin1Char('#') + parts[3]), pixels).value_or(QImage());
    }
    if (size)
        *size = image.size();
    return image;
}

QImage ReminderPictures::thumbnail(ClipboardStore& store, const ClipItem& item)
{
    // Checked before the store is asked, so a sensitive clip gives no picture whatever its kind.
    if (item.isSensitive)
        return {};
    std::optional<QImage> picture;
    const std::string& filename = item.content.filename();
    switch (item.content.kind()) {
    case ClipContent::Kind::text:
        break;
    case ClipContent::Kind::image:
    case ClipContent::Kind::svg:
        picture = store.cachedImage(filename);
        break;
    case ClipContent::Kind::video:
        picture = store.cachedVideoThumbnail(filename);
        break;
    case ClipContent::Kind::file:
        picture = store.cachedDocumentThumbnail(filename);
        break;
    }
    return picture.value_or(QImage());
}

}
