#pragma once
#include "app/store/ClipItem.h"
#include "app/store/PasteFiles.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMimeData;

namespace morvel {

// What a clip puts on the clipboard, made ready first (its payload read, its picture decoded, the
// file offered under the name it had), on any thread, so that the write costs the main thread no
// more than the write. A text is given out from the clip's own text, a copy of its bytes for each
// request: it is never converted, and it is not held a second time while it is on the clipboard.
class ClipboardContent {
public:
    struct Folders {
        QString images, videos, files;
        // Where a file clip is offered from under the name it had; none: the payload file is offered.
        std::shared_ptr<PasteFiles> pasteFiles;
    };

    // A picture clip's PNG and pixels, when the caller has them at hand (a PNG still waiting for the
    // disk, a picture decoded already); what is missing is read from its payload file.
    struct Picture {
        std::optional<QByteArray> png;
        std::optional<QImage> decoded;
    };

    // Nothing when the clip's payload cannot be read. A picture too large to decode goes out as its
    // PNG alone.
    static std::optional<ClipboardContent> make(const ClipItem& item, bool plainOnly, const Folders& folders,
                                                Picture picture = {});
    // A new QMimeData with the content, for Qt's clipboard to own (main thread).
    QMimeData* mimeData() const;
    // The file it offers is no longer what it was when it was made (moved away, written to): it
    // must be made again.
    bool stale() const { return fileOrigin_ && !fileOrigin_->unchanged(); }

private:
    std::optional<ClipContent> text_;
    std::vector<std::pair<QString, QByteArray>> forms_;
    std::optional<QImage> image_;
    QList<QUrl> urls_;
    std::optional<PasteFiles::Origin> fileOrigin_;
};

}
