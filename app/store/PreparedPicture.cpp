/*
 * Checks and decodes a copied picture, settles the PNG bytes to keep, and either finds a clip that
 * has those bytes or writes them to a new payload file. Each early return leaves the fields set so
 * far: a failure, a match in sameAs, or a picture without a payload name when the write failed.
 * The object owns the written file until takePayload or a move passes it on.
 */
#include "app/store/PreparedPicture.h"

#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/BoundedPicture.h"
#include "app/store/thumbnails/PngEncoding.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "core/images/ImageFormatDetector.h"
#include "platform/files/FileWriting.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace morvel {

PreparedPicture PreparedPicture::prepare(const QByteArray& data, const Context& context)
{
    PreparedPicture picture;
    picture.copiedBytes = data.size();
    // A picture whose pixels would not fit is told by its header, before anything is decoded.
    if (const QSize size = pictureSize(data); size.isValid() && !fitsDecodeLimit(size)) {
        picture.width = size.width();
        picture.height = size.height();
        picture.failure = Failure::tooLarge;
        return picture;
    }
    // A header that gave no valid size comes this far too, and decoding decides.
    const QImage image = decodePicture(data);
    if (image.isNull()) {
        picture.failure = Failure::notAPicture;
        return picture;
    }
    picture.width = image.width();
    picture.height = image.height();
    picture.format =
        ImageFormatDetector::detect(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    picture.png = data;
    // A picture that came as PNG keeps its very bytes; others are encoded from the decoded image.
    if (picture.format != "PNG") {
        const auto encoded = morvelPNGData(image);
        if (!encoded) {
            picture.failure = Failure::noPNG;
            return picture;
        }
        picture.png = *encoded;
    }
    const QByteArray& png = picture.png;
    // Hashed over the PNG that is kept, not over the copied bytes when those were in another
    // format.
    picture.fingerprint = "image:" + QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toStdString();

    for (const auto& [id, name] : context.pictures) {
        const QString path = PayloadFiles::path(context.imageFolder, name);
        // The size is compared first, so that only files of equal length are read whole.
        if (path.isEmpty() || QFileInfo(path).size() != png.size())
            continue;
        if (const auto bytes = PayloadFiles::read(path); bytes && *bytes == png) {
            picture.sameAs = id;
            return picture;
        }
    }

    // Its cards' picture, scaled from this decode: the file is not decoded again to draw it.
    picture.thumbnail = ThumbnailCache::scaled(image);
    const std::string name = PayloadFiles::freshName("png");
    const QString path = PayloadFiles::path(context.imageFolder, name);
    QFile file(path);
    // writeAll gives a result that tests true when it failed. The partial file is then removed,
    // and `png` still holds the bytes for the store.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || FileWriting::writeAll(file, png)) {
        file.close();
        file.remove();
        return picture;
    }
    picture.payloadName_ = name;
    picture.payloadPath_ = path;
    return picture;
}

PreparedPicture::PreparedPicture(PreparedPicture&& other) noexcept { *this = std::move(other); }

PreparedPicture& PreparedPicture::operator=(PreparedPicture&& other) noexcept
{
    if (this == &other)
        return *this;
    removePayload();
    failure = other.failure;
    copiedBytes = other.copiedBytes;
    png = std::move(other.png);
    format = std::move(other.format);
    width = other.width;
    height = other.height;
    fingerprint = std::move(other.fingerprint);
    sameAs = other.sameAs;
    thumbnail = std::move(other.thumbnail);
    payloadName_ = std::exchange(other.payloadName_, {});
    // Emptied in `other`, so that only one of the two removes the file.
    payloadPath_ = std::exchange(other.payloadPath_, {});
    return *this;
}

PreparedPicture::~PreparedPicture() { removePayload(); }

std::string PreparedPicture::takePayload()
{
    // Without a path the destructor no longer removes the file.
    payloadPath_.clear();
    return std::exchange(payloadName_, {});
}

void PreparedPicture::removePayload()
{
    if (!payloadPath_.isEmpty())
        QFile::remove(payloadPath_);
    payloadPath_.clear();
    payloadName_.clear();
}

}
