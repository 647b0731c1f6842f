/*
 * Keeps downsampled pictures in a QCache under a key of path and drawn size, filled by a small
 * thread pool. A load answers from the cache, joins a request already in flight or starts a job,
 * whose result is posted back to the main thread, stored there and handed to the waiting
 * callbacks. So the cache, the requests in flight and the holders' records stay on one thread
 * without a lock, while the pixel sizes are shared between threads under sizesLock_. A picture
 * given to put() becomes the source for later drawn sizes.
 */
#include "app/store/thumbnails/ThumbnailCache.h"
#include "app/store/thumbnails/BoundedPicture.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QPromise>
#include <QThread>

namespace morvel {

ThumbnailCache::ThumbnailCache(QObject* parent) : QObject(parent)
{
    cache_.setMaxCost(costLimit);
    pool_.setMaxThreadCount(threads);
}

// Jobs that end here have posted their results to the application; by the time those run, the
// QPointer is null and they are dropped. Callbacks still waiting are destroyed uncalled, which
// cancels the futures built on them.
ThumbnailCache::~ThumbnailCache() { pool_.waitForDone(); }

namespace {
// The pixels a picture of `size` (orientation applied) is decoded to.
QSize decodedSize(QSize size, ThumbnailCache::Drawn drawn)
{
    const int largest = ThumbnailCache::maxPixel;
    // A 4000 × 3000 picture becomes 1024 × 768 without a drawn size; for 300 × 300 it becomes 400
    // × 300 when filling and 300 × 225 when fitting.
    QSize target = drawn.pixels.isEmpty()
                       ? size.scaled(largest, largest, Qt::KeepAspectRatio)
                       : size.scaled(drawn.pixels, drawn.fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    if (target.width() > size.width() || target.height() > size.height())
        target = size;
    // Filling can still leave a long strip over the limit: 10000 × 500 filling 200 × 200 gives
    // 4000 × 200, cut here to 1024 × 51.
    if (std::max(target.width(), target.height()) > largest)
        target.scale(largest, largest, Qt::KeepAspectRatio);
    return target.expandedTo(QSize(1, 1));
}

// In bytes, the unit of costLimit.
qsizetype costOf(const QImage& image) { return std::max<qsizetype>(1, qsizetype(image.width()) * image.height() * 4); }

QImage scaledTo(const QImage& picture, QSize target)
{
    if (picture.isNull() || target == picture.size())
        return picture;
    return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// One decode per file and drawn size.
QString keyOf(const QString& path, ThumbnailCache::Drawn drawn)
{
    // The bare path stands for the largest size; put() stores under it, and load() looks there for
    // a picture to scale from.
    if (drawn.pixels.isEmpty())
        return path;
    return QStringLiteral("%1|%2x%3%4")
        .arg(path)
        .arg(drawn.pixels.width())
        .arg(drawn.pixels.height())
        .arg(drawn.fill ? QLatin1String("f") : QLatin1String(""));
}
}

std::optional<QImage> ThumbnailCache::decode(const QString& path, Drawn drawn)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // A picture too large to decode has no thumbnail (a scaled PNG is decoded whole first).
    if (!fitsDecodeLimit(size))
        return std::nullopt;
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    if (turned)
        size.transpose();
    // Worked out upright, as the picture is drawn: a turned file stored as 4000 × 3000 gets 768 ×
    // 1024 here, and the reader is given 1024 × 768.
    const QSize target = decodedSize(size, drawn);
    // The scaled size is given before orientation; the reader applies it to the stored image.
    if (target != size)
        reader.setScaledSize(turned ? target.transposed() : target);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

QImage ThumbnailCache::scaled(const QImage& picture, Drawn drawn)
{
    return scaledTo(picture, decodedSize(picture.size(), drawn));
}

void ThumbnailCache::put(const QString& path, const QImage& thumbnail, QSize size)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (thumbnail.isNull() || size.isEmpty())
        return;
    cache_.insert(keyOf(path, {}), new QImage(thumbnail), costOf(thumbnail));
    std::lock_guard lock(sizesLock_);
    // The picture's full size, not the thumbnail's, so that load() works out drawn sizes just as a
    // decode would.
    sizes_[path] = QSizeF(size);
}

void ThumbnailCache::load(const QString& path, std::function<void(std::optional<QImage>)> completion,
                          const void* holder)
{
    load(path, Drawn{}, std::move(completion), holder);
}

void ThumbnailCache::load(const QString& path, Drawn drawn, std::function<void(std::optional<QImage>)> completion,
                          const void* holder)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QString key = keyOf(path, drawn);
    // Asked for by another, a picture is no longer one holder's own.
    if (const auto brought = broughtBy_.find(key); brought != broughtBy_.end() && brought->second != holder)
        broughtBy_.erase(brought);
    if (const QImage* cached = cache_.object(key)) {
        completion(*cached);
        return;
    }
    // Only the first request for a key starts a job; later ones add their callback to its list.
    if (const auto waiting = inFlight_.find(key); waiting != inFlight_.end()) {
        waiting->second.push_back(std::move(completion));
        return;
    }
    if (holder) {
        broughtBy_[key] = holder;
        pruneBroughtBy();
    }
    inFlight_[key].push_back(std::move(completion));
    // A drawn size of a picture kept at its largest is scaled from that, ahead of the decodes.
    // (Sized as the whole picture would be: the same pixels as a decode.)
    const QImage* largest = drawn.pixels.isEmpty() ? nullptr : cache_.object(keyOf(path, {}));
    std::function<std::optional<QImage>()> make = [path, drawn] { return decode(path, drawn); };
    if (largest) {
        std::lock_guard lock(sizesLock_);
        const auto whole = sizes_.find(path);
        // A largest picture that came from a decode may have no recorded size, as decode() records
        // none; its own size then serves.
        const QSize target = decodedSize(whole != sizes_.end() ? whole->second.toSize() : largest->size(), drawn);
        // The job holds its own QImage, sharing the pixels, because the cached one may be evicted
        // before the job runs.
        make = [largest = *largest, target] { return std::optional(scaledTo(largest, target)); };
    } else {
        ++decodes_;
    }
    QPointer<ThumbnailCache> self(this);
    pool_.start(
        [self, key, make = std::move(make)] {
            const auto image = make();
            // Posted to the application object, as the cache may be gone by then.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, key, image] {
                    if (!self)
                        return;
                    // A failed decode is not cached, so the next load tries the file again.
                    if (image)
                        self->cache_.insert(key, new QImage(*image), costOf(*image));
                    // The list is taken out and its entry erased before any callback runs, since a
                    // callback may call load() and change inFlight_.
                    const auto waiters = std::move(self->inFlight_[key]);
                    self->inFlight_.erase(key);
                    for (const auto& waiter : waiters)
                        waiter(image);
                },
                Qt::QueuedConnection);
        },
        largest ? 1 : 0);
}

QFuture<std::optional<QImage>> ThumbnailCache::load(const QString& path, Drawn drawn, const void* holder)
{
    // Shared because QPromise can only be moved, while std::function needs a callback that can be
    // copied.
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    promise->start();
    QMetaObject::invokeMethod(
        this,
        [this, path, drawn, promise, holder] {
            load(
                path, drawn,
                [promise](std::optional<QImage> image) {
                    promise->addResult(std::move(image));
                    promise->finish();
                },
                holder);
        },
        Qt::QueuedConnection);
    return promise->future();
}

void ThumbnailCache::forgetBroughtBy(const void* holder)
{
    Q_ASSERT(QThread::currentThread() == thread());
    for (auto it = broughtBy_.begin(); it != broughtBy_.end();) {
        if (it->second == holder) {
            cache_.remove(it->first);
            it = broughtBy_.erase(it);
        } else {
            ++it;
        }
    }
}

void ThumbnailCache::pruneBroughtBy()
{
    // QCache evicts without notice, so records outlive their pictures. With 100 pictures cached,
    // the sweep waits for 265 records, which keeps it rare.
    if (broughtBy_.size() <= 2 * static_cast<std::size_t>(cache_.count()) + 64)
        return;
    for (auto it = broughtBy_.begin(); it != broughtBy_.end();)
        it = cache_.contains(it->first) || inFlight_.count(it->first) ? std::next(it) : broughtBy_.erase(it);
}

std::optional<std::string> ThumbnailCache::pixelDimensions(const QString& path)
{
    const auto size = pixelSize(path);
    if (!size || size->width() < 1)
        return std::nullopt;
    return std::to_string(static_cast<long long>(size->width())) + "\u00D7"
           + std::to_string(static_cast<long long>(size->height()));
}

std::optional<QSizeF> ThumbnailCache::pixelSize(const QString& path)
{
    // Held across the header read, so threads asking for the same file at once read it only once.
    // A failed read is not recorded and is tried again.
    std::lock_guard lock(sizesLock_);
    if (const auto known = sizes_.find(path); known != sizes_.end())
        return known->second;
    ++headerReads_;
    QImageReader reader(path);
    QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    sizes_[path] = QSizeF(size);
    return QSizeF(size);
}

}
