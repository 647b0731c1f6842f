#pragma once
#include <QCache>
#include <QFuture>
#include <QImage>
#include <QObject>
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

// Downsampled pictures of image files for the library, decoded off the main thread (longest side
// 1024, orientation applied), kept up to 160 MiB of pixels; concurrent requests for one file share
// one decode. Also the pixel sizes of image files, orientation applied. Built once at launch.
class ThumbnailCache final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype costLimit = 167772160;
    static constexpr int maxPixel = 1024;
    // Tuning: two decodes at a time, as a large picture takes its whole size while it is decoded.
    static constexpr int threads = 2;

    explicit ThumbnailCache(QObject* parent = nullptr);
    ~ThumbnailCache() override;

    // Main thread. The callback runs on the main thread: at once when cached, else after the decode.
    void load(const QString& path, std::function<void(std::optional<QImage>)> completion);
    // Any thread: the same through the cache's thread. The future is cancelled when the cache
    // goes before it answers.
    QFuture<std::optional<QImage>> load(const QString& path);
    // Any thread.
    std::optional<QSizeF> pixelSize(const QString& path);
    // Any thread: the pixel size as "<width>×<height>", nothing for an unreadable file.
    std::optional<std::string> pixelDimensions(const QString& path);

    static std::optional<QImage> decode(const QString& path, int maxPixel);
    int decodeCount() const { return decodes_; }
    // Headers read for pixelSize.
    int headerReadCount() const { return headerReads_; }

private:
    QCache<QString, QImage> cache_;
    std::map<QString, std::vector<std::function<void(std::optional<QImage>)>>> inFlight_;
    std::mutex sizesLock_;
    std::map<QString, QSizeF> sizes_;
    QThreadPool pool_;
    int decodes_ = 0;
    std::atomic<int> headerReads_ = 0;
};

}
