/*
 * Takes frames from a video sink, converts them to pictures on a worker thread and paints the
 * latest one. A frame goes from take to the waiting slot, from there through convertNext to the
 * conversion, and its result to show, after which the next waiting frame is fetched.
 */
#include "app/cards/previews/VideoFrameView.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace morvel {

VideoFrameView::VideoFrameView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::black);
    connect(&sink_, &QVideoSink::videoFrameChanged, this, &VideoFrameView::take);
    connect(&conversion_, &QFutureWatcher<QImage>::finished, this, [this] {
        show(conversion_.result());
        convertNext();
    });
}

void VideoFrameView::take(const QVideoFrame& frame)
{
    waiting_ = frame;
    isWaiting_ = true;
    if (!conversion_.isRunning())
        convertNext();
}

void VideoFrameView::convertNext()
{
    if (!isWaiting_)
        return;
    isWaiting_ = false;
    // Emptying the slot lets go of this object's hold on the frame's buffer.
    QVideoFrame frame = std::exchange(waiting_, QVideoFrame());
    // An invalid frame clears the picture, which turns hasFrame false.
    if (!frame.isValid()) {
        show({});
        return;
    }
    conversion_.setFuture(QtConcurrent::run([frame] { return frame.toImage(); }));
}

void VideoFrameView::show(const QImage& picture)
{
    const bool had = hasFrame();
    picture_ = picture;
    update();
    if (had != hasFrame())
        emit hasFrameChanged();
}

void VideoFrameView::paint(QPainter* painter)
{
    if (picture_.isNull())
        return;
    // A 1920x1080 frame in a 400x400 item becomes 400x225, placed 87.5 from the top.
    const QSizeF fitted = QSizeF(picture_.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture_);
}

}
