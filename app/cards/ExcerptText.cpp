/*
 * Lays out styled runs as wrapped lines and paints them. Changes that affect the layout go through
 * relayout(), which builds a fresh QTextLayout and sets the line count and implicit height from
 * it; paint() only draws the layout it finds.
 */
#include "app/cards/ExcerptText.h"

#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace morvel {

namespace {
QFont::Weight qtWeight(StyledRun::Weight weight)
{
    switch (weight) {
    case StyledRun::Weight::medium:
        return QFont::Medium;
    case StyledRun::Weight::semibold:
        return QFont::DemiBold;
    case StyledRun::Weight::regular:
        break;
    }
    return QFont::Normal;
}
}

ExcerptText::ExcerptText(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void ExcerptText::setRuns(const StyledRuns& runs)
{
    if (runs == runs_)
        return;
    runs_ = runs;
    relayout();
    emit runsChanged();
}

void ExcerptText::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    // The text colour is the pen set in paint(), so a repaint is enough.
    update();
    emit styleChanged();
}

void ExcerptText::setMarkerColor(const QColor& color)
{
    if (color == markerColor_)
        return;
    markerColor_ = color;
    // The marker colour is stored in the layout's format ranges, so unlike the text colour it
    // needs a new layout.
    relayout();
    emit styleChanged();
}

void ExcerptText::setFont(const QFont& font)
{
    if (font == font_)
        return;
    font_ = font;
    relayout();
    emit styleChanged();
}

void ExcerptText::setMaximumLineCount(int count)
{
    if (count == maximumLineCount_)
        return;
    maximumLineCount_ = count;
    relayout();
    emit styleChanged();
}

void ExcerptText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only the width affects wrapping. relayout() sets the implicit height, so answering height
    // changes too would lay the text out again for nothing.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void ExcerptText::relayout()
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& run : runs_.runs()) {
        QTextLayout::FormatRange range;
        // Each range starts where the text so far ends: runs of 2 and 3 characters give the ranges
        // 0 to 2 and 2 to 5.
        range.start = static_cast<int>(text.size());
        range.length = static_cast<int>(run.text.size());
        QFont font = font_;
        font.setWeight(qtWeight(run.weight));
        range.format.setFont(font);
        if (run.marked)
            range.format.setBackground(markerColor_);
        text += run.text;
        if (range.length > 0)
            formats.append(range);
    }
    // A line feed ends a line; the layout breaks at the line separator.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    // The replacement above swaps one character for one, so the ranges still match the text.
    layout_ = std::make_unique<QTextLayout>(text, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    layout_->setFormats(formats);
    layout_->setCacheEnabled(true);
    // An item that has no width yet is laid out as one pixel wide.
    const double width = std::max(1.0, this->width());
    double y = 0;
    int lines = 0;
    layout_->beginLayout();
    // A maximum of zero or less means no limit. Text beyond the limit gets no line and is
    // therefore not drawn.
    while (maximumLineCount_ <= 0 || lines < maximumLineCount_) {
        QTextLine line = layout_->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
    }
    layout_->endLayout();
    lineCount_ = lines;
    // Rounded up so that the last line is not clipped: 40.2 becomes 41.
    setImplicitHeight(std::ceil(y));
    update();
    emit laidOut();
}

void ExcerptText::paint(QPainter* painter)
{
    if (!layout_)
        return;
    painter->setPen(color_);
    layout_->draw(painter, QPointF(0, 0));
}

}
