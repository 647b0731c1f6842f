#pragma once
#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace morvel {

// One line of text whose digits all take the same width, so that numbers in a column line up
// (the interface face's digits are proportional and Qt 6.4 cannot ask for its tabular ones). Each
// digit is centred in a cell as wide as the widest digit; a right-to-left text is drawn as it is.
// Elided at its end when it is wider than the item.
class TabularText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
public:
    // Where each piece of a line goes: a digit alone, or a run of other characters.
    struct Piece {
        QString text;
        double x = 0;
        bool operator==(const Piece&) const = default;
    };
    struct Line {
        std::vector<Piece> pieces;
        double width = 0;
    };
    // The line in `font`, elided with "…" to at most `maxWidth` (none: not elided).
    static Line layout(const QString& text, const QFont& font, double maxWidth = -1);

    explicit TabularText(QQuickItem* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    double pixelSize() const { return font_.pixelSize(); }
    void setPixelSize(double size);

    void paint(QPainter* painter) override;

signals:
    void textChanged();
    void colorChanged();
    void pixelSizeChanged();

private:
    void measure();

    QString text_;
    QColor color_{Qt::black};
    QFont font_;
};

}
