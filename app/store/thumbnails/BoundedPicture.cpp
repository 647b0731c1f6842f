/*
 * Refuses a picture by its header size before any pixel is decoded; a reader that cannot tell the
 * size yields nothing either.
 */
#include "app/store/thumbnails/BoundedPicture.h"

namespace morvel {

bool fitsDecodeLimit(QSize size, qint64 maxBytes)
{
    return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() * 4 <= maxBytes;
}

std::optional<QImage> readBoundedPicture(QImageReader& reader, qint64 maxBytes)
{
    reader.setAutoTransform(true);
    if (!fitsDecodeLimit(reader.size(), maxBytes))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

}
