/*
 * Shows the newest frame of its video sink, fitted and centred on black. The sink's signal leads
 * to show(), which keeps the frame as an image for paint() to draw.
 */
#include "app/cards/VideoFrameView.h"

#include <QPainter>
#include <QVideoFrame>

namespace morvel {

VideoFrameView::VideoFrameView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::black);
    connect(&sink_, &QVideoSink::videoFrameChanged, this, &VideoFrameView::show);
}

void VideoFrameView::show(const QVideoFrame& frame)
{
    // The earlier answer is kept so that the signal goes out only when a picture appears or
    // disappears, not for every frame.
    const bool had = hasFrame();
    frame_ = frame.isValid() ? frame.toImage() : QImage();
    update();
    if (had != hasFrame())
        emit hasFrameChanged();
}

void VideoFrameView::paint(QPainter* painter)
{
    if (frame_.isNull())
        return;
    // The frame keeps its shape: 1920 by 1080 in a 400 by 400 item becomes 400 by 225, placed 87.5
    // from the top.
    const QSizeF fitted = QSizeF(frame_.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, frame_);
}

}
