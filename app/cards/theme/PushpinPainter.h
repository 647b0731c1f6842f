#pragma once
#include <QPainter>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace morvel {

// The drawn pushpin of the cork board: a red head with a highlight over a slanted needle. The
// item is larger than the pin (the needle and the shadow reach out of its square), which sits
// in the item's middle.
class PushpinPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
public:
    explicit PushpinPainter(QQuickItem* parent = nullptr);

    double size() const { return size_; }
    void setSize(double size);

    void paint(QPainter* painter) override;
    // The pin of side `size` centred on `centre`.
    static void draw(QPainter& painter, QPointF centre, double size);

signals:
    void sizeChanged();

private:
    double size_ = 18;
};

}
