#pragma once
#include <QImage>
#include <QQuickImageProvider>
#include <functional>

namespace morvel {

class ClipboardStore;
struct ClipItem;

// The pictures of the reminder card and sheet, as the image provider "reminder":
// "clip/<id>" is a clip's picture (as the owner finds it), "symbol/<name>/<weight>/<rrggbb>" a named
// symbol drawn in that colour.
class ReminderPictures final : public QQuickImageProvider {
public:
    static constexpr const char* name = "reminder";

    explicit ReminderPictures(std::function<QImage(const QString& clipId)> clip);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // A clip's own thumbnail from the store's caches: its picture, a video's frame, a document's
    // first page; none for text and for a sensitive clip.
    static QImage thumbnail(ClipboardStore& store, const ClipItem& item);

private:
    std::function<QImage(const QString&)> clip_;
};

}
