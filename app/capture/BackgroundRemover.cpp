/*
 * Chains two steps that end in one completion: the subject lift, and a key-out on a pool thread
 * that runs only when the lift yields nothing. keyOutLightBackground() is the whole second step
 * and touches no shared state, so it can also be called alone.
 */
#include "app/capture/BackgroundRemover.h"
#include "app/capture/CaptureServices.h"
#include "app/capture/SubjectLifter.h"
#include "core/images/LightBackgroundKeyOut.h"

#include <memory>

namespace morvel {

void BackgroundRemover::removeBackground(const QImage& picture, std::function<void(std::optional<QImage>)> completion)
{
    SubjectLifter::liftSubject(picture, [picture, completion = std::move(completion)](std::optional<QImage> lifted) {
        if (lifted) {
            completion(std::move(lifted));
            return;
        }
        // The work and its follow-up are separate closures on different threads, so they share the
        // result through this holder. It needs no lock, because the follow-up is queued only after
        // the work has returned.
        auto cutout = std::make_shared<std::optional<QImage>>();
        CaptureServices::threadPool()([picture, cutout] { *cutout = keyOutLightBackground(picture); },
                                      [completion, cutout] { completion(std::move(*cutout)); });
    });
}

std::optional<QImage> BackgroundRemover::keyOutLightBackground(const QImage& picture)
{
    if (picture.width() < 1 || picture.height() < 1)
        return std::nullopt;
    // Both keep 0xAARRGGBB words with the colour premultiplied (RGB32 is opaque).
    const QImage pixels = picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage alpha(pixels.size(), QImage::Format_Alpha8);
    // QImage reports a failed allocation as a null image, which has no pixels to hand on.
    if (pixels.isNull() || alpha.isNull())
        return std::nullopt;
    // The picture's line length is given in 32-bit words, the mask's in bytes. For a width of 10,
    // the picture's lines are 40 bytes, so 10 words, while the mask's are padded to a multiple of
    // four, so 12 bytes.
    const auto box = LightBackgroundKeyOut::run({reinterpret_cast<const std::uint32_t*>(pixels.constBits()),
                                                 pixels.width(), pixels.height(), pixels.bytesPerLine() / 4},
                                                {alpha.bits(), alpha.width(), alpha.height(), alpha.bytesPerLine()});
    if (!box)
        return std::nullopt;
    // An alpha-only pixel reads as black with that alpha.
    const QImage cutout =
        alpha.copy(box->x, box->y, box->width, box->height).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (cutout.isNull())
        return std::nullopt;
    return cutout;
}

}
