/*
 * Counts four bytes a pixel: 10000 by 10000 needs 400,000,000, above the default limit of
 * 268,435,456, and is refused undecoded.
 */
#include "app/store/enrichment/BoundedPicture.h"

namespace morvel {

std::optional<QImage> readBoundedPicture(QImageReader& reader, qint64 maxBytes)
{
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() * 4 > maxBytes)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

}
