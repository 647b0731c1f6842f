#pragma once
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <optional>

namespace morvel {

// Pictures are decoded only when their pixels fit in this many bytes, four to a pixel whatever the
// format: a file of a few hundred kilobytes can unpack into gigabytes.
inline constexpr qint64 maxDecodedPictureBytes = 256LL * 1024 * 1024;

// Whether a picture of this size (from its header) may be decoded.
bool fitsDecodeLimit(QSize size, qint64 maxBytes = maxDecodedPictureBytes);

// The reader's picture (orientation applied), or nothing when it cannot be read or its pixels
// would take more than maxBytes; the size is read from the header before anything is decoded.
std::optional<QImage> readBoundedPicture(QImageReader& reader, qint64 maxBytes = maxDecodedPictureBytes);

}
