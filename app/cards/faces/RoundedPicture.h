#pragma once
#include <QColor>
#include <QFutureWatcher>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "app/store/thumbnails/ThumbnailCache.h"

namespace morvel {

// A card's picture: one of the cards' pictures ("image://morvel/..." sources, loaded off the main
// thread) drawn fitted or filled over a backdrop, inside corners rounded one by one (QML clips
// only to rectangles). A picture file is decoded at the size it is drawn: asked for once the item
// has a size, and again when it grows past what was decoded. `tint` draws the picture's shape
// alone in that colour (an icon's silhouette). `loaded` tells whether a picture arrived.
class RoundedPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY styleChanged)
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY styleChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY styleChanged)
    Q_PROPERTY(double padding READ padding WRITE setPadding NOTIFY styleChanged)
    Q_PROPERTY(double topLeftRadius READ topLeftRadius WRITE setTopLeftRadius NOTIFY styleChanged)
    Q_PROPERTY(double topRightRadius READ topRightRadius WRITE setTopRightRadius NOTIFY styleChanged)
    Q_PROPERTY(double bottomLeftRadius READ bottomLeftRadius WRITE setBottomLeftRadius NOTIFY styleChanged)
    Q_PROPERTY(double bottomRightRadius READ bottomRightRadius WRITE setBottomRightRadius NOTIFY styleChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // The source gave no picture (missing or unreadable file).
    Q_PROPERTY(bool failed READ failed NOTIFY loadedChanged)
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY loadedChanged)
public:
    explicit RoundedPicture(QQuickItem* parent = nullptr);
    ~RoundedPicture() override;

    QString source() const { return source_; }
    void setSource(const QString& source);
    bool fill() const { return fill_; }
    void setFill(bool fill);
    QColor backdrop() const { return backdrop_; }
    void setBackdrop(const QColor& colour);
    QColor tint() const { return tint_; }
    void setTint(const QColor& colour);
    double padding() const { return padding_; }
    void setPadding(double padding);
    double topLeftRadius() const { return radii_[0]; }
    void setTopLeftRadius(double r) { setRadius(0, r); }
    double topRightRadius() const { return radii_[1]; }
    void setTopRightRadius(double r) { setRadius(1, r); }
    double bottomLeftRadius() const { return radii_[2]; }
    void setBottomLeftRadius(double r) { setRadius(2, r); }
    double bottomRightRadius() const { return radii_[3]; }
    void setBottomRightRadius(double r) { setRadius(3, r); }
    bool loaded() const { return !image_.isNull(); }
    bool failed() const { return failed_; }
    QSize pictureSize() const { return image_.size(); }
    // Tests and the gallery: the picture as given, without the provider.
    void setImage(const QImage& image);

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void styleChanged();
    void loadedChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void setRadius(int corner, double radius);
    void load();
    // Asks for the source's picture, at the drawn size for a picture file; nothing while that
    // has no size yet.
    void request();
    bool drawnAtItsSize() const;
    ThumbnailCache::Drawn drawn() const;
    bool outgrown() const;
    void prepareTint();

    QString source_;
    bool fill_ = false;
    QColor backdrop_ = Qt::transparent;
    QColor tint_;
    double padding_ = 0;
    double radii_[4] = {0, 0, 0, 0};
    QImage image_;
    QImage tinted_;
    QImage scaled_;
    bool failed_ = false;             // the picture at its drawn size, made once per size
    QString id_;                      // the source's path in the provider; empty for none
    std::optional<QSize> requested_;  // the pixels asked for
    QFutureWatcher<std::optional<QImage>>* watcher_ = nullptr;
};

}
