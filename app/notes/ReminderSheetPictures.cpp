/*
 * Answers the sheet's picture requests by id, with the stored clip picture as it is or a symbol
 * rendered for each request; an id of another form gets a null image.
 */
#include "app/notes/ReminderSheetPictures.h"

#include "app/cards/SymbolTable.h"

#include <QColor>

namespace morvel {

ReminderSheetPictures::ReminderSheetPictures(QImage clip)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , clip_(std::move(clip))
{
}

QImage ReminderSheetPictures::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image;
    const QStringList parts = id.split(QLatin1Char('/'));
    if (id == QLatin1String("clip")) {
        image = clip_;
    } else if (parts.size() == 4 && parts[0] == QLatin1String("symbol")) {
        // The renderer takes a single pixel measure, so the longer side is used: 24 by 16 gives
        // 24. Without a valid requested size it is 32.
        const int pixels = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 32;
        image = SymbolTable::render(parts[1], parts[2], QColor(QLatin1Char('#') + parts[3]), pixels)
                    .value_or(QImage());
    }
    // Reports the size of the image handed back, which for the clip picture can differ from the
    // requested one.
    if (size)
        *size = image.size();
    return image;
}

}
