#pragma once
#include <QFutureWatcher>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

namespace morvel {

// Draws a player's video frames fitted inside the item, centred on a black ground. A painted
// item draws with either of Qt Quick's renderers, where a VideoOutput needs OpenGL. Give a
// MediaPlayer `videoSink` as its video output. Frames are made pictures off the main thread, one
// at a time: a frame that comes meanwhile replaces the one waiting.
class VideoFrameView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink* videoSink READ videoSink CONSTANT)
    // A frame has arrived since the player's source was set.
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)
public:
    explicit VideoFrameView(QQuickItem* parent = nullptr);

    QVideoSink* videoSink() { return &sink_; }
    bool hasFrame() const { return !picture_.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void hasFrameChanged();

private:
    void take(const QVideoFrame& frame);
    void convertNext();
    void show(const QImage& picture);

    QVideoSink sink_;
    QVideoFrame waiting_;
    bool isWaiting_ = false;
    QFutureWatcher<QImage> conversion_;
    QImage picture_;
};

}
