#pragma once
#include "app/store/thumbnails/ThumbnailCache.h"

#include <QByteArray>
#include <QCache>
#include <QColor>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace morvel {

// Where the cards' pictures come from, for the image provider's threads: pictures and link
// images through the store's bounded thumbnail cache, SVG drawings rendered at 512 on their
// longer side, video posters and document thumbnails made off the main thread, each kept in a
// bounded cache keyed by payload file name (a failure is not kept, so the next look tries
// again). Paths are built only from plain payload names.
class CardPictures : public std::enable_shared_from_this<CardPictures> {
public:
    // Tuning: the bytes of the posters, drawings and thumbnails made here that are kept, the bytes
    // of SVG texts kept for drawing (the most recently put or drawn first), and the threads.
    static constexpr qsizetype madeCacheBytes = 96LL * 1024 * 1024;
    static constexpr qsizetype svgTextBytes = 16LL * 1024 * 1024;
    static constexpr int threads = 2;

    struct Folders {
        QString images;
        QString videos;
        QString files;
    };

    CardPictures(Folders folders, ThumbnailCache& thumbnails);
    ~CardPictures();

    // Any thread. `id` is the provider's path: "image/<name>" (the thumbnail, decoded at the size
    // it is drawn), "full/<name>" (the whole picture), "svg/<name>", "svgtext/<key>",
    // "video/<name>", "doc/<name>", "appicon/<key>". Nothing for an unknown or unsafe id.
    QFuture<std::optional<QImage>> load(const QString& id, ThumbnailCache::Drawn drawn = {});

    // SVG text of a text clip to render under "svgtext/<key>"; the key is the clip's id. A text
    // longer than the whole bound is still kept, alone.
    void putSvgText(const QString& key, const QByteArray& svg);
    // A source application's icon under "appicon/<key>".
    void putAppIcon(const QString& key, const QImage& icon);
    bool hasAppIcon(const QString& key) const;

    const Folders& folders() const { return folders_; }

    // The image source of a picture: "image://morvel/<kind>/<name>", the name percent-encoded.
    static QString source(const char* kind, const std::string& name);
    // Whether a picture of the images folder can be shown; reads its header only. Main thread. A
    // picture that cannot be read is not looked for again until forgetUnreadable().
    bool showsImage(const std::string& name) const;
    // The store changed: a missing picture may have arrived.
    void forgetUnreadable();
    // Lets go of every picture, drawing, text and icon kept here (the views that drew them went).
    void release();

    static constexpr int svgSide = 512;
    static constexpr int posterSide = 512;

private:
    std::optional<QImage> cached(const QString& id);
    void keep(const QString& id, const QImage& image);
    QFuture<std::optional<QImage>> made(const QString& id, std::function<std::optional<QImage>()> make);

    Folders folders_;
    ThumbnailCache& thumbnails_;
    QThreadPool pool_;
    mutable std::mutex lock_;
    QCache<QString, QImage> made_;
    QCache<QString, QByteArray> svgTexts_;
    std::map<QString, QImage> appIcons_;
    mutable std::set<std::string> unreadable_;
};

}
