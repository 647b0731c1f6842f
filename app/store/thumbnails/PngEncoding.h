#pragma once
#include <QByteArray>
#include <QImage>
#include <optional>

namespace morvel {

// PNG bytes of a picture, or nothing when it has no pixels or cannot be encoded.
std::optional<QByteArray> morvelPNGData(const QImage& image);

// Decodes picture bytes (orientation applied), within the reader's allocation limit.
QImage decodePicture(const QByteArray& data);

}
