#pragma once
#include "app/bridge/BridgeConnection.h"
#include "app/bridge/BridgeHeavyWork.h"
#include "app/bridge/BridgeServices.h"
#include "core/base/Uuid.h"

#include <QByteArray>
#include <QImage>
#include <memory>
#include <optional>
#include <string>

namespace morvel {

class BridgeHub;
class PreparedPicture;

// The main thread's share of the bridge's requests: the store, the picture jobs (one at a time)
// and the log. Pictures are
// prepared for the store on the server's workers, so that no large picture is decoded, encoded
// or written on this thread. Main thread only.
class BridgeRequests {
public:
    BridgeRequests(BridgeServices& services, std::shared_ptr<BridgeHub> hub);

    void noteSeen(const std::optional<std::string>& browser);
    // Each request begins its work only when it has not been given up meanwhile; `share` is what
    // its content holds of the bridge's budget, given back when the work no longer holds it.
    void ingestText(const BridgeReply& reply, BridgeIngestKind kind, const std::string& data, const BridgePage& page);
    void ingestImage(const BridgeReply& reply, const QByteArray& data, const BridgePage& page, BridgeShare share);
    // Text recognition (ocr) or background removal (removeBackground) of a picture from `peer`.
    void picture(const BridgeReply& reply, BridgeOp op, std::int64_t peer, const QByteArray& data,
                 const BridgePage& page, BridgeShare share);
    // The picture jobs of requests given up go.
    void dropGivenUp() { heavyWork_.dropUnwanted(); }
    void refusedReusedId();
    // For tests: picture jobs waiting.
    std::size_t waitingPictureJobs() const { return heavyWork_.waiting(); }

private:
    // Everything a request carries along its steps.
    struct Pending {
        BridgeReply reply;
        BridgePage page;
    };
    void finishImageIngest(const Pending& pending, PreparedPicture& image);
    void pictureJob(const Pending& pending, BridgeOp op, const QByteArray& data, BridgeShare share,
                    std::function<void()> done);
    void pictureSaved(const Pending& pending, BridgeOp op, PreparedPicture& source, const QImage& image,
                      BridgeShare share, std::function<void()> done);
    void cutOut(const Pending& pending, const std::optional<QImage>& cutout);
    std::optional<Uuid> ingestPicture(const BridgePage& page, PreparedPicture& image);
    void log(const std::function<QString()>& message) const;

    BridgeServices& services_;
    std::shared_ptr<BridgeHub> hub_;
    BridgeHeavyWork heavyWork_;
};

}
