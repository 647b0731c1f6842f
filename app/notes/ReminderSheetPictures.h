#pragma once
#include <QImage>
#include <QQuickImageProvider>

namespace morvel {

// The pictures of the reminder sheet: "clip" is the clip's picture (its thumbnail or its program's
// icon), "symbol/<name>/<weight>/<rrggbb>" a named symbol drawn in that colour.
class ReminderSheetPictures final : public QQuickImageProvider {
public:
    static constexpr const char* name = "sheet";

    explicit ReminderSheetPictures(QImage clip);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QImage clip_;
};

}
