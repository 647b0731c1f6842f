#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

namespace morvel {

// PNG bytes of a picture, or nothing when it has no pixels or cannot be encoded.
std::optional<QByteArray> morvelPNGData(const QImage& image);

// Decodes picture bytes (orientation applied); a null picture when they do not decode or would
// take more than maxDecodedPictureBytes.
QImage decodePicture(const QByteArray& data);
// The size picture bytes give in their header (orientation applied); invalid when they give none.
QSize pictureSize(const QByteArray& data);

}
