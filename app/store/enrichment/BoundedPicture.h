#pragma once
#include <QImage>
#include <QImageReader>
#include <optional>

namespace morvel {

// Pictures from outside are decoded only when their pixels fit in this many bytes.
inline constexpr qint64 maxDecodedPictureBytes = 256LL * 1024 * 1024;

// The reader's picture (orientation applied), or nothing when it cannot be read or its pixels
// would take more than maxBytes; the size is read from the header before anything is decoded.
std::optional<QImage> readBoundedPicture(QImageReader& reader, qint64 maxBytes = maxDecodedPictureBytes);

}
