#pragma once
#include "app/store/ClipItem.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

class QMimeData;

namespace morvel {

// What a clip puts on the clipboard, made ready first (its payload read, its picture decoded, a
// file copied under the name it had), on any thread, so that the write costs the main thread no
// more than the write. A text is given out from the clip's own text, a copy of its bytes for each
// request: it is never converted, and it is not held a second time while it is on the clipboard.
class ClipboardContent {
public:
    // The private folders a file clip is copied into, in `temporaryRoot`, start with this.
    static constexpr const char* pasteFolderPrefix = "morvel-paste-";

    struct Folders {
        QString images, videos, files;
        // Where a file clip is copied under the name it had; empty: the payload file is offered.
        QString temporaryRoot;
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

private:
    std::optional<ClipContent> text_;
    std::vector<std::pair<QString, QByteArray>> forms_;
    std::optional<QImage> image_;
    QList<QUrl> urls_;
};

}
