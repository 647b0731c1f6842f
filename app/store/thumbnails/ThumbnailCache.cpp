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

ThumbnailCache::~ThumbnailCache() { pool_.waitForDone(); }

std::optional<QImage> ThumbnailCache::decode(const QString& path, int largest)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // A picture too large to decode has no thumbnail (a scaled PNG is decoded whole first).
    if (!fitsDecodeLimit(size))
        return std::nullopt;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    if (std::max(size.width(), size.height()) > largest)
        reader.setScaledSize(size.scaled(largest, largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    // The scaled size is given before orientation; the reader applies it to the stored image.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        reader.setScaledSize(reader.scaledSize().transposed());
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

void ThumbnailCache::load(const QString& path, std::function<void(std::optional<QImage>)> completion,
                          const void* holder)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Asked for by another, a picture is no longer one holder's own.
    if (const auto brought = broughtBy_.find(path); brought != broughtBy_.end() && brought->second != holder)
        broughtBy_.erase(brought);
    if (const QImage* cached = cache_.object(path)) {
        completion(*cached);
        return;
    }
    if (const auto waiting = inFlight_.find(path); waiting != inFlight_.end()) {
        waiting->second.push_back(std::move(completion));
        return;
    }
    if (holder) {
        broughtBy_[path] = holder;
        pruneBroughtBy();
    }
    inFlight_[path].push_back(std::move(completion));
    ++decodes_;
    QPointer<ThumbnailCache> self(this);
    pool_.start([self, path] {
        const auto image = decode(path, maxPixel);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, path, image] {
                if (!self)
                    return;
                if (image)
                    self->cache_.insert(path, new QImage(*image),
                                        std::max<qsizetype>(1, qsizetype(image->width()) * image->height() * 4));
                const auto waiters = std::move(self->inFlight_[path]);
                self->inFlight_.erase(path);
                for (const auto& waiter : waiters)
                    waiter(image);
            },
            Qt::QueuedConnection);
    });
}

QFuture<std::optional<QImage>> ThumbnailCache::load(const QString& path, const void* holder)
{
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    promise->start();
    QMetaObject::invokeMethod(
        this,
        [this, path, promise, holder] {
            load(
                path,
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
