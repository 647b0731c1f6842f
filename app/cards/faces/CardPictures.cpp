#include "app/cards/faces/CardPictures.h"

#include "app/store/thumbnails/BoundedPicture.h"
#include "app/store/thumbnails/DocumentThumbnailer.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/SVGRenderer.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "app/store/thumbnails/VideoThumbnailer.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QUrl>
#include <QPainter>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace morvel {

namespace {
// Wraps an answer already known in a finished future, so callers of load() treat a cache hit, a
// failure and a running job alike.
QFuture<std::optional<QImage>> ready(std::optional<QImage> image)
{
    QPromise<std::optional<QImage>> promise;
    promise.start();
    promise.addResult(std::move(image));
    promise.finish();
    return promise.future();
}

std::optional<QImage> renderSvgFile(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const auto data = PayloadFiles::read(path);
    if (!data)
        return std::nullopt;
    return SVGRenderer::render(*data, CardPictures::svgSide);
}
}

CardPictures::CardPictures(Folders folders, ThumbnailCache& thumbnails)
    : folders_(std::move(folders))
    , thumbnails_(thumbnails)
{
    // Costs in both caches are byte counts, so these limits bound memory and not the number of
    // entries.
    made_.setMaxCost(madeCacheBytes);
    svgTexts_.setMaxCost(svgTextBytes);
    pool_.setMaxThreadCount(threads);
}

// Jobs on the pool hold a bare pointer to this object and call keep(), so the members must live
// until the last job ends.
CardPictures::~CardPictures() { pool_.waitForDone(); }

QString CardPictures::source(const char* kind, const std::string& name)
{
    // Encoding turns a slash inside the name into %2F, so "a b/c.png" of kind image becomes
    // "image/a%20b%2Fc.png". Both arguments are filled in one pass, so the %2 of such a code is
    // not taken for a placeholder.
    return QStringLiteral("image://morvel/%1/%2")
        .arg(QLatin1String(kind), QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(name))));
}

bool CardPictures::showsImage(const std::string& name) const
{
    if (unreadable_.count(name))
        return false;
    const QString path = PayloadFiles::path(folders_.images, name);
    if (!path.isEmpty() && thumbnails_.pixelSize(path))
        return true;
    // A refusal is remembered, which spares the disk when cards rebuild often. The name stays
    // refused until forgetUnreadable() or release() empties the set, even if the file appears
    // meanwhile.
    unreadable_.insert(name);
    return false;
}

void CardPictures::forgetUnreadable() { unreadable_.clear(); }

void CardPictures::release()
{
    std::lock_guard guard(lock_);
    // File pictures are simply made again on demand. SVG texts and app icons exist only in memory,
    // so their ids load nothing until they are put in again.
    made_.clear();
    svgTexts_.clear();
    appIcons_.clear();
    unreadable_.clear();
}

void CardPictures::putSvgText(const QString& key, const QByteArray& svg)
{
    std::lock_guard guard(lock_);
    // Cards put the same text in at each rebuild; returning here keeps the drawing already made
    // from it.
    if (const QByteArray* held = svgTexts_.object(key); held && *held == svg)
        return;
    // The cache takes ownership and refuses entries that cost more than its limit. Capping the
    // cost lets an oversized text in at the price of the others: twice the limit is charged as
    // exactly the limit. An empty text costs 1.
    svgTexts_.insert(key, new QByteArray(svg), std::clamp<qsizetype>(svg.size(), 1, svgTextBytes));
    // load() looks for a drawing before it looks for the text, so the old drawing has to go or it
    // would still be shown for the new text.
    made_.remove(QStringLiteral("svgtext/") + key);
}

void CardPictures::putAppIcon(const QString& key, const QImage& icon)
{
    std::lock_guard guard(lock_);
    appIcons_[key] = icon;
}

bool CardPictures::hasAppIcon(const QString& key) const
{
    std::lock_guard guard(lock_);
    return appIcons_.count(key) > 0;
}

std::optional<QImage> CardPictures::cached(const QString& id)
{
    std::lock_guard guard(lock_);
    if (const QImage* image = made_.object(id))
        return *image;
    return std::nullopt;
}

void CardPictures::keep(const QString& id, const QImage& image)
{
    std::lock_guard guard(lock_);
    // The cache owns the copy. An image larger than the whole limit is discarded at once and is
    // made again on the next request.
    made_.insert(id, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
}

QFuture<std::optional<QImage>> CardPictures::made(const QString& id, std::function<std::optional<QImage>()> make)
{
    if (auto hit = cached(id))
        return ready(std::move(hit));
    return QtConcurrent::run(&pool_, [this, id, make = std::move(make)]() -> std::optional<QImage> {
        auto image = make();
        // Failures are not kept, so the next request for the id tries again.
        if (image && !image->isNull())
            keep(id, *image);
        return image;
    });
}

QFuture<std::optional<QImage>> CardPictures::load(const QString& id, ThumbnailCache::Drawn drawn)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // Rejects an id without a slash (-1) or with an empty kind (0). For "svg/a.svg" the slash is
    // at 3, the kind is "svg" and the name is "a.svg"; later slashes stay in the name.
    if (slash <= 0)
        return ready(std::nullopt);
    const QString kind = id.left(slash);
    const QString rest = id.mid(slash + 1);
    const std::string name = rest.toStdString();

    if (kind == QLatin1String("image")) {
        const QString path = PayloadFiles::path(folders_.images, name);
        // The one kind that uses the drawn size; the others have a fixed size or their own.
        return path.isEmpty() ? ready(std::nullopt) : thumbnails_.load(path, drawn, this);
    }
    if (kind == QLatin1String("full")) {
        // The whole picture, for the zoomable viewer; decoded here, within the decoding limit.
        const QString path = PayloadFiles::path(folders_.images, name);
        return made(id, [path]() -> std::optional<QImage> {
            if (path.isEmpty())
                return std::nullopt;
            QImageReader reader(path);
            return readBoundedPicture(reader);
        });
    }
    if (kind == QLatin1String("svg")) {
        const QString path = PayloadFiles::path(folders_.images, name);
        return made(id, [path] { return renderSvgFile(path); });
    }
    if (kind == QLatin1String("video")) {
        const QString path = PayloadFiles::path(folders_.videos, name);
        return made(id, [path]() -> std::optional<QImage> {
            if (path.isEmpty())
                return std::nullopt;
            return VideoThumbnailer::thumbnail(path, posterSide);
        });
    }
    if (kind == QLatin1String("doc")) {
        const QString path = PayloadFiles::path(folders_.files, name);
        if (path.isEmpty())
            return ready(std::nullopt);
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            // Any other document shows the desktop's icon for its type: the icon theme is read on
            // the main thread only.
            if (auto hit = cached(id))
                return ready(std::move(hit));
            // Shared so that the promise outlives this call: the queued function finishes it
            // later, while the caller already holds the future.
            auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
            promise->start();
            // The destructor waits for the pool but not for calls queued on the main thread, so
            // this one may run after the object is gone. The icon is then not kept, but the future
            // is still answered.
            std::weak_ptr<CardPictures> self = weak_from_this();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, id, path, promise] {
                    auto icon = DocumentThumbnailer::thumbnail(path, posterSide);
                    // Keeping comes before the result is added, because adding it moves the icon
                    // away.
                    if (const auto pictures = self.lock(); pictures && icon && !icon->isNull())
                        pictures->keep(id, *icon);
                    promise->addResult(std::move(icon));
                    promise->finish();
                },
                Qt::QueuedConnection);
            return promise->future();
        }
        return made(id, [path]() -> std::optional<QImage> {
            auto thumbnail = DocumentThumbnailer::thumbnail(path, posterSide);
            // A page is drawn on paper; the renderer leaves what is not ink transparent.
            if (thumbnail) {
                QImage page(thumbnail->size(), QImage::Format_RGB32);
                page.fill(Qt::white);
                QPainter painter(&page);
                painter.drawImage(0, 0, *thumbnail);
                // Painting has to end before the page is passed on as the result.
                painter.end();
                thumbnail = page;
            }
            return thumbnail;
        });
    }
    if (kind == QLatin1String("svgtext")) {
        // A drawing kept outlives its text.
        if (auto hit = cached(id))
            return ready(std::move(hit));
        QByteArray svg;
        {
            // The text is copied out and the lock released before made() is called, since made()
            // takes the same lock through cached(). The copy also lets the drawing go on if the
            // text is evicted meanwhile.
            std::lock_guard guard(lock_);
            const QByteArray* found = svgTexts_.object(rest);
            if (!found)
                return ready(std::nullopt);
            svg = *found;
        }
        return made(id, [svg] { return SVGRenderer::render(svg, svgSide); });
    }
    if (kind == QLatin1String("appicon")) {
        std::lock_guard guard(lock_);
        const auto found = appIcons_.find(rest);
        // ready() takes no lock of its own, so it can be called while this one is held.
        return ready(found == appIcons_.end() ? std::nullopt : std::optional<QImage>(found->second));
    }
    return ready(std::nullopt);
}

}
