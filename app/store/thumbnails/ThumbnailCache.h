#pragma once
#include <QCache>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// The pixels a picture is drawn in: it is decoded to fill them (covering them, as a card's picture
// is) or to fit in them. An empty size: the longest side ThumbnailCache::maxPixel.
struct ThumbnailDrawn {
    QSize pixels;
    bool fill = false;
};

// Downsampled pictures of image files for the cards and the library, decoded off the main thread
// at the size they are drawn (at most 1024 on the longer side, orientation applied), kept up to
// 160 MiB of pixels; concurrent requests for one file at one size share one decode, and a picture
// put in decoded already is scaled rather than decoded. Also the pixel sizes of image files,
// orientation applied. Built once at launch.
class ThumbnailCache final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype costLimit = 167772160;
    static constexpr int maxPixel = 1024;
    // Tuning: two decodes at a time, as a large picture takes its whole size while it is decoded.
    static constexpr int threads = 2;

    explicit ThumbnailCache(QObject* parent = nullptr);
    ~ThumbnailCache() override;

    using Drawn = ThumbnailDrawn;

    // Main thread. The callback runs on the main thread: at once when cached, else after the decode.
    // A `holder` (a window's pictures) that asks for a picture neither cached nor on its way
    // brings it in, until another asks for it.
    void load(const QString& path, std::function<void(std::optional<QImage>)> completion, const void* holder = nullptr);
    void load(const QString& path, Drawn drawn, std::function<void(std::optional<QImage>)> completion,
              const void* holder = nullptr);
    // Any thread: the same through the cache's thread. The future is cancelled when the cache
    // goes before it answers.
    QFuture<std::optional<QImage>> load(const QString& path, Drawn drawn = {}, const void* holder = nullptr);
    // Main thread: the pictures `holder` brought in go from the cache (a window that closes lets
    // go of what only it asked for).
    void forgetBroughtBy(const void* holder);
    // Main thread: a picture of `size` decoded already (a copy as it was read), scaled by scaled(),
    // kept as the file's picture without a drawn size; while it is kept, every drawn size is
    // scaled from it rather than decoded from the file.
    void put(const QString& path, const QImage& thumbnail, QSize size);
    // Any thread.
    std::optional<QSizeF> pixelSize(const QString& path);
    // Any thread: the pixel size as "<width>×<height>", nothing for an unreadable file.
    std::optional<std::string> pixelDimensions(const QString& path);

    // The picture at the drawn size, never larger than it is nor than maxPixel on its longer side.
    static std::optional<QImage> decode(const QString& path, Drawn drawn);
    // A decoded picture (orientation applied) at the size decode() gives for it.
    static QImage scaled(const QImage& picture, Drawn drawn = {});
    int decodeCount() const { return decodes_; }
    // Headers read for pixelSize.
    int headerReadCount() const { return headerReads_; }

private:
    // Forgets who brought pictures no longer cached nor on their way, once they outnumber the cached.
    void pruneBroughtBy();

    QCache<QString, QImage> cache_;
    std::map<QString, std::vector<std::function<void(std::optional<QImage>)>>> inFlight_;
    std::map<QString, const void*> broughtBy_;
    std::mutex sizesLock_;
    std::map<QString, QSizeF> sizes_;
    QThreadPool pool_;
    int decodes_ = 0;
    std::atomic<int> headerReads_ = 0;
};

}
