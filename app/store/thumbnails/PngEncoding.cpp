/*
 * Turns pictures into PNG bytes and back through in-memory buffers; pictureSize reads the header
 * alone and decodes no pixels.
 */
#include "app/store/thumbnails/PngEncoding.h"
#include "app/store/thumbnails/BoundedPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace morvel {

std::optional<QByteArray> morvelPNGData(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

QImage decodePicture(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readBoundedPicture(reader).value_or(QImage());
}

QSize pictureSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // The reader reports the size as stored, even with auto-transform on. The bit is set for 90
    // and 270 degree turns alike, so a stored 4000 × 3000 becomes 3000 × 4000.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

}
