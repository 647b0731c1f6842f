/*
 * Lays text out as pieces with their own x and paints them one by one. place() cuts and positions
 * a text, and layout() shortens it until it fits. A change of text or size runs measure(), which
 * takes the implicit size from the whole line; paint() lays out again for the width the item
 * really has.
 */
#include "app/cards/faces/TabularText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

namespace morvel {

namespace {

double digitWidth(const QFontMetricsF& metrics)
{
    double widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The pieces of the whole text, placed from 0.
TabularText::Line place(const QString& text, const QFontMetricsF& metrics, double cell)
{
    TabularText::Line line;
    // Pieces placed from left to right would put the parts of a right-to-left text in the wrong
    // order, so it stays one piece.
    if (text.isRightToLeft()) {
        line.pieces.push_back({text, 0});
        line.width = metrics.horizontalAdvance(text);
        return line;
    }
    qsizetype start = 0;
    while (start < text.size()) {
        if (isDigit(text[start])) {
            const QString digit = text.mid(start, 1);
            // With a cell of 8, a digit 5 wide that comes at 20 is drawn at 21.5, and the next
            // piece starts at 28.
            line.pieces.push_back({digit, line.width + (cell - metrics.horizontalAdvance(digit)) / 2});
            line.width += cell;
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !isDigit(text[end]))
            ++end;
        const QString run = text.mid(start, end - start);
        line.pieces.push_back({run, line.width});
        line.width += metrics.horizontalAdvance(run);
        start = end;
    }
    return line;
}

}

TabularText::Line TabularText::layout(const QString& text, const QFont& font, double maxWidth)
{
    const QFontMetricsF metrics(font);
    const double cell = digitWidth(metrics);
    Line line = place(text, metrics, cell);
    // A negative width means no limit; the 0.01 keeps rounding from eliding a line that just fits.
    if (maxWidth < 0 || line.width <= maxWidth + 0.01)
        return line;
    const QString ellipsis(QChar(0x2026));
    // The longest start of the text that fits with the ellipsis after it.
    for (qsizetype keep = text.size() - 1; keep > 0; --keep) {
        // Ending on a high surrogate would cut a character in two.
        if (text[keep - 1].isHighSurrogate())
            continue;
        // Trimming sets the ellipsis against the last word: "12 kg" cut to "12 " gives "12…".
        Line shorter = place(text.left(keep).trimmed() + ellipsis, metrics, cell);
        if (shorter.width <= maxWidth + 0.01)
            return shorter;
    }
    // Returned even when the ellipsis alone is wider than maxWidth.
    return place(ellipsis, metrics, cell);
}

TabularText::TabularText(QQuickItem* parent) : QQuickPaintedItem(parent), font_(QGuiApplication::font())
{
    font_.setPixelSize(11);
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    measure();
}

void TabularText::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    measure();
    emit textChanged();
}

void TabularText::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
    emit colorChanged();
}

void TabularText::setPixelSize(double size)
{
    // Whole pixels, at least 1: 11.4 becomes 11, and nothing is emitted when 11 is already set.
    const int pixels = std::max(1, qRound(size));
    if (pixels == font_.pixelSize())
        return;
    font_.setPixelSize(pixels);
    measure();
    emit pixelSizeChanged();
}

void TabularText::measure()
{
    setImplicitSize(layout(text_, font_).width, QFontMetricsF(font_).height());
    update();
}

void TabularText::paint(QPainter* painter)
{
    painter->setFont(font_);
    painter->setPen(color_);
    const QFontMetricsF metrics(font_);
    // Centres the line: in a height of 20, a font 14 high with an ascent of 11 gets its baseline
    // at 14.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    for (const Piece& piece : layout(text_, font_, width()).pieces)
        painter->drawText(QPointF(piece.x, baseline), piece.text);
}

}
