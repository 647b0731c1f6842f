/*
 * Wraps styled runs into lines and paints those that meet the visible band. A change to the text,
 * style or width marks the layout dirty and asks for a polish, which lays it out again. Without a
 * line limit the layout stays open and gains lines as the viewport moves; with one it is finished
 * at once, shortened with an ellipsis where needed, and shared through ExcerptLayouts.
 * laidBottom_, lineCount_ and open_ describe the lines made so far and must stay in step with
 * layout_.
 */
#include "app/cards/faces/ExcerptText.h"

#include "app/cards/faces/CardServices.h"

#include <QFontMetricsF>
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
    // The text colour is applied as the pen in paint(), so a repaint is enough. The marker colour
    // is part of the layout's formats and needs a new layout.
    update();
    emit styleChanged();
}

void ExcerptText::setMarkerColor(const QColor& color)
{
    if (color == markerColor_)
        return;
    markerColor_ = color;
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

// Zero or less means no limit: the text is then laid out piece by piece and never shared.
void ExcerptText::setMaximumLineCount(int count)
{
    if (count == maximumLineCount_)
        return;
    maximumLineCount_ = count;
    relayout();
    emit styleChanged();
}

// The height is applied by fitAndElide(), which runs only under a line limit; zero or less means
// no height limit.
void ExcerptText::setMaximumHeight(double height)
{
    if (height == maximumHeight_)
        return;
    maximumHeight_ = height;
    relayout();
    emit styleChanged();
}

void ExcerptText::setReservedCorner(const QSizeF& corner)
{
    if (corner == reservedCorner_)
        return;
    reservedCorner_ = corner;
    relayout();
    emit styleChanged();
}

// The line's top alone decides whether it gives way to the corner. With a width of 300 and a
// corner of 40 by 20, a line starting at 0 gets 260 and one starting at 20 gets 300.
double ExcerptText::lineWidthAt(double top) const
{
    const double whole = std::max(1.0, width());
    return top < reservedCorner_.height() ? std::max(1.0, whole - reservedCorner_.width()) : whole;
}

// In a right-to-left text the reserved corner is on the left, so the shortened line starts after
// it: at 40 with a width of 260 in an item 300 wide, still ending at the right edge.
double ExcerptText::lineLeftAt(double top) const
{
    return rightToLeft_ && top < reservedCorner_.height() ? std::min(reservedCorner_.width(), width() - 1) : 0;
}

void ExcerptText::setViewportY(double y)
{
    if (y == viewportY_)
        return;
    viewportY_ = y;
    if (needsMore())
        polish();
    update();
    emit viewportChanged();
}

void ExcerptText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Compared with the width last laid out, not with the old geometry: a change of height alone
    // keeps the lines already made and at most asks for more.
    if (newGeometry.width() != laidOutWidth_)
        relayout();
    else if (needsMore())
        polish();
}

void ExcerptText::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    relayout();
}

void ExcerptText::relayout()
{
    // Bindings set the runs, the style and the width one by one while the item is made, and a
    // loader sizes it after: the layout waits until they have all arrived.
    dirty_ = true;
    if (isComponentComplete())
        polish();
}

void ExcerptText::updatePolish()
{
    if (dirty_)
        layOut();
    else if (needsMore())
        extendTo(wantedBottom());
}

// Does the work of updatePolish() at once, for a caller that needs the lines before the next
// polish.
void ExcerptText::ensureLaidOut()
{
    if (dirty_)
        layOut();
    else if (needsMore())
        extendTo(wantedBottom());
}

// The rectangle is in the layout's coordinates; paint() subtracts viewportY_ to place a line in
// the item. While the layout is dirty the answer is empty, so no outdated line is reported.
QRectF ExcerptText::lineRect(int line) const
{
    if (!layout_ || dirty_ || line < 0 || line >= lineCount_)
        return {};
    return layout_->lineAt(line).naturalTextRect();
}

void ExcerptText::setSharedLayouts(std::shared_ptr<ExcerptLayouts> layouts)
{
    sharedLayouts_ = std::move(layouts);
    // Marks the lookup as done, so layouts given here, even null, are not replaced by those of the
    // engine.
    sharedLayoutsLooked_ = true;
    relayout();
}

ExcerptLayouts* ExcerptText::sharedLayouts()
{
    if (!sharedLayoutsLooked_) {
        // The engine is asked once; if no services are found then, this item goes on without
        // sharing until setSharedLayouts() is called.
        sharedLayoutsLooked_ = true;
        if (CardServices* services = CardServices::of(this))
            sharedLayouts_ = services->excerptLayouts();
    }
    return sharedLayouts_.get();
}

void ExcerptText::layOut()
{
    dirty_ = false;
    laidOutWidth_ = width();
    elided_ = false;
    // Only layouts with a line limit are shared: they are finished when made, while an unlimited
    // one still gains lines as its own item scrolls.
    ExcerptLayouts* shared = maximumLineCount_ > 0 ? sharedLayouts() : nullptr;
    if (!shared) {
        layOutAfresh();
        return;
    }
    // The key holds what shapes the lines. The text colour is left out because paint() applies it,
    // so cards of different colours can share a layout.
    const ExcerptLayouts::Key key{runs_,           font_,          markerColor_,     width(),
                                  reservedCorner_, maximumHeight_, maximumLineCount_};
    if (const ExcerptLayouts::Lines* kept = shared->find(key)) {
        layout_ = kept->layout;
        lineCount_ = kept->lineCount;
        elided_ = kept->elided;
        rightToLeft_ = kept->rightToLeft;
        laidBottom_ = kept->bottom;
        // With open_ false, addLines() makes no line in a layout that other cards may hold.
        open_ = false;
        showLines(laidBottom_);
        return;
    }
    layOutAfresh();
    shared->put(key, {layout_, lineCount_, elided_, rightToLeft_, laidBottom_});
}

void ExcerptText::layOutAfresh()
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& run : runs_.runs()) {
        // A run in the text's own font needs no format: a layout without formats is shaped faster.
        const QFont::Weight weight = qtWeight(run.weight);
        if (!run.text.isEmpty() && (run.marked || weight != font_.weight())) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(text.size());
            range.length = static_cast<int>(run.text.size());
            QFont font = font_;
            font.setWeight(weight);
            range.format.setFont(font);
            if (run.marked)
                range.format.setBackground(markerColor_);
            formats.append(range);
        }
        // Each range starts at the text's length before its run is appended. Replacing line feeds
        // below is one character for one, so the ranges stay correct.
        text += run.text;
    }
    // A line feed ends a line; the layout breaks at the line separator.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    // Shaping reads the whole text, however few lines are laid out: a few lines are laid out from a
    // prefix that holds them with room to spare (cut at a space, so every word in it is whole), and
    // from the whole text when they did not end inside it.
    if (maximumLineCount_ > 0) {
        // Half the average character width is taken as the narrowest, to overestimate what a line
        // can hold. For 3 lines, a width of 300 and an average of 8, that is 75 characters a line,
        // so 225 + 16 = 241.
        const double narrowest = QFontMetricsF(font_).averageCharWidth() / 2;
        const auto enough =
            static_cast<qsizetype>(maximumLineCount_ * std::ceil(std::max(1.0, width()) / std::max(1.0, narrowest)))
            + 16;
        // Without a space to cut at, or with one only at the very start, the whole text is laid
        // out instead.
        const qsizetype cut = enough < text.size() ? text.lastIndexOf(QLatin1Char(' '), enough) : -1;
        if (cut > 0) {
            QList<QTextLayout::FormatRange> within;
            for (auto range : formats)
                if (range.start < cut) {
                    // A format that crosses the cut is shortened to it: start 230 and length 30
                    // with a cut at 240 leaves length 10.
                    range.length = std::min<int>(range.length, static_cast<int>(cut) - range.start);
                    within.append(range);
                }
            begin(text.left(cut), within);
            addLines(wantedBottom());
            if (lineCount_ == maximumLineCount_) {
                const QTextLine last = layout_->lineAt(lineCount_ - 1);
                // The prefix serves only if every allowed line was filled and the last one ended
                // before the cut. A line that reached the cut might have held more of the full
                // text.
                if (last.textStart() + last.textLength() < cut) {
                    fitAndElide(true);
                    publish();
                    return;
                }
            }
        }
    }
    begin(text, formats);
    // Without a limit only the lines wanted now are made; the layout stays open for extendTo()
    // unless the text ended.
    if (maximumLineCount_ <= 0) {
        extendTo(wantedBottom());
        return;
    }
    addLines(wantedBottom());
    bool goesOn = false;
    if (lineCount_ > 0) {
        const QTextLine last = layout_->lineAt(lineCount_ - 1);
        goesOn = last.textStart() + last.textLength() < text.size();
    }
    fitAndElide(goesOn);
    publish();
}

void ExcerptText::fitAndElide(bool textGoesOn)
{
    int kept = lineCount_;
    if (maximumHeight_ > 0) {
        kept = 0;
        while (kept < lineCount_) {
            const QTextLine line = layout_->lineAt(kept);
            if (kept > 0 && line.y() + line.height() > maximumHeight_ + 0.5)
                break;
            ++kept;
        }
    }
    if (lineCount_ == 0 || (!textGoesOn && kept == lineCount_))
        return;
    if (kept < lineCount_) {
        // Lines made cannot be taken back: the layout is made again down to the last line kept.
        layout_->endLayout();
        restart();
        // addLines() would go on to the full line limit, so the lines are made here, up to the
        // number kept.
        while (lineCount_ < kept) {
            QTextLine line = layout_->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidthAt(laidBottom_));
            line.setPosition(QPointF(lineLeftAt(laidBottom_), laidBottom_));
            laidBottom_ += line.height();
            ++lineCount_;
        }
    }
    // The last line kept, the last one made, is laid out again where it stands, short by an
    // ellipsis' width: at its end, which in a right-to-left text is on its left.
    const double ellipsis = QFontMetricsF(font_).horizontalAdvance(QChar(0x2026));
    QTextLine last = layout_->lineAt(lineCount_ - 1);
    const double top = last.y();
    // The narrower width wraps the line earlier and leaves room for the ellipsis paint() draws. At
    // width 300 with an ellipsis of 12 the line gets 288; right-to-left it also moves 12 to the
    // right. Its height may change with its content, so laidBottom_ is set again.
    last.setLineWidth(std::max(1.0, lineWidthAt(top) - ellipsis));
    last.setPosition(QPointF(lineLeftAt(top) + (rightToLeft_ ? ellipsis : 0), top));
    laidBottom_ = top + last.height();
    open_ = false;
    elided_ = true;
}

void ExcerptText::begin(const QString& text, const QList<QTextLayout::FormatRange>& formats)
{
    // A new object each time, so a layout already handed to the shared ones is left as it is.
    layout_ = std::make_shared<QTextLayout>(text, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A right-to-left text (by its first strong letter) is set from the right: a layout keeps to the
    // left unless told.
    rightToLeft_ = text.isRightToLeft();
    option.setTextDirection(rightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight);
    // Without AlignAbsolute, Qt mirrors left and right in a right-to-left text.
    option.setAlignment((rightToLeft_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    layout_->setTextOption(option);
    layout_->setFormats(formats);
    layout_->setCacheEnabled(true);
    restart();
}

void ExcerptText::restart()
{
    layout_->beginLayout();
    open_ = true;
    laidBottom_ = 0;
    lineCount_ = 0;
}

void ExcerptText::extendTo(double bottom)
{
    addLines(bottom);
    publish();
}

// Under a line limit `bottom` is ignored and lines are made until the limit or the text's end,
// which closes the layout. Otherwise it stops once `bottom` is reached, but makes at least one
// line, since publish() reads the last line of an open layout.
void ExcerptText::addLines(double bottom)
{
    const bool limited = maximumLineCount_ > 0;
    while (open_ && (limited || laidBottom_ < bottom || lineCount_ == 0)) {
        if (limited && lineCount_ >= maximumLineCount_) {
            open_ = false;
            break;
        }
        QTextLine line = layout_->createLine();
        if (!line.isValid()) {
            open_ = false;
            break;
        }
        line.setLineWidth(lineWidthAt(laidBottom_));
        line.setPosition(QPointF(lineLeftAt(laidBottom_), laidBottom_));
        laidBottom_ += line.height();
        ++lineCount_;
    }
}

void ExcerptText::publish()
{
    double height = laidBottom_;
    if (open_) {
        // The rest is taken to wrap like the lines so far.
        const QTextLine last = layout_->lineAt(lineCount_ - 1);
        // If the lines so far are 200 high and end at character 500 of 2000, the height is put at
        // 800. The estimate is renewed with each extension and becomes exact when the text ends.
        const double done = std::max(1, last.textStart() + last.textLength());
        height = laidBottom_ * static_cast<double>(layout_->text().size()) / done;
    } else {
        layout_->endLayout();
    }
    showLines(height);
}

void ExcerptText::showLines(double height)
{
    setImplicitHeight(std::ceil(height));
    update();
    emit laidOut();
}

void ExcerptText::paint(QPainter* painter)
{
    if (!layout_ || dirty_)
        return;
    painter->setPen(color_);
    const double top = viewportY_;
    const double bottom = viewportY_ + height();
    // The lines that meet the visible band, drawn with the runs' formats.
    QList<QTextLayout::FormatRange> backgrounds;
    for (const auto& range : layout_->formats())
        if (range.format.hasProperty(QTextFormat::BackgroundBrush))
            backgrounds.append(range);
    int first = 0;
    // Lines lie in order from top to bottom, so those above the band are skipped and the loop
    // below stops at the first one beneath it.
    while (first < layout_->lineCount() && layout_->lineAt(first).rect().bottom() < top)
        ++first;
    for (int i = first; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        if (line.y() > bottom)
            break;
        const QPointF at(0, -top);
        for (const auto& range : backgrounds) {
            // The part of the marked run on this line: a run over 10 to 30 on a line over 20 to 45
            // gives 20 to 30. It is filled before the line is drawn, so the text lies on top.
            const int start = std::max(range.start, line.textStart());
            const int end = std::min(range.start + range.length, line.textStart() + line.textLength());
            if (start >= end)
                continue;
            const double x1 = line.cursorToX(start);
            const double x2 = line.cursorToX(end);
            // In right-to-left text the start can lie to the right of the end, hence the smaller x
            // and the absolute width.
            painter->fillRect(QRectF(std::min(x1, x2), line.y() - top, std::abs(x2 - x1), line.height()),
                              range.format.background());
        }
        line.draw(painter, at);
    }
    // The ellipsis after the last line's text (before it, in a right-to-left text).
    if (elided_ && layout_->lineCount() > 0) {
        const QTextLine last = layout_->lineAt(layout_->lineCount() - 1);
        const QRectF natural = last.naturalTextRect();
        const QString ellipsis(QChar(0x2026));
        const double width = QFontMetricsF(font_).horizontalAdvance(ellipsis);
        const double x = layout_->text().isRightToLeft() ? natural.left() - width : natural.right();
        painter->setFont(font_);
        // drawText() takes the baseline, which is the line's top plus its ascent.
        painter->drawText(QPointF(x, last.y() + last.ascent() - top), ellipsis);
    }
}

}
