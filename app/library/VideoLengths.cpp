/*
 * Reads video lengths on a pool and caches them by file name; answers return to the object's own
 * thread, so the cache needs no lock.
 */
#include "app/library/VideoLengths.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/VideoThumbnailer.h"

namespace morvel {

VideoLengths::VideoLengths(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder))
{
    pool_.setMaxThreadCount(1);
}

VideoLengths::~VideoLengths()
{
    // Answers still queued for this object go with it.
    pool_.clear();
    // A running read still uses this object, so it must end before the members go.
    pool_.waitForDone();
}

std::optional<std::string> VideoLengths::length(const std::string& filename)
{
    if (const auto known = known_.find(filename); known != known_.end())
        return known->second;
    // Entered before the read starts, so asking again meanwhile does not queue it twice.
    known_.emplace(filename, std::nullopt);
    pool_.start([this, filename, path = PayloadFiles::path(folder_, filename)] {
        auto length = VideoThumbnailer::duration(path);
        QMetaObject::invokeMethod(
            this,
            [this, filename, length = std::move(length)] {
                known_[filename] = length;
                if (length)
                    emit learned();
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

}
