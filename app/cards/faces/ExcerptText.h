#pragma once
#include "app/cards/faces/ExcerptLayouts.h"
#include "app/cards/faces/StyledRuns.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace morvel {

// Styled runs drawn as wrapped plain text: weights per run, matches on a marker, at most
// `maximumLineCount` lines (0: all) and, with a line limit, only the whole lines that fit
// `maximumHeight` (0: any height); a text cut short ends its last line with an ellipsis. The lines
// beside `reservedCorner` (its height from the top) end that much short of the text's trailing
// edge: the corner is the top right, and the top left in a right-to-left text.
// QML's own Text has no marker and its rich text ignores the line limit, and neither may read
// markup from a clip's text. The item paints the lines that meet
// its own rectangle from `viewportY` down, so a long text scrolls under a Flickable without a
// texture of its whole height. The layout is made before the next frame once the runs, the style
// or the width changed. A text without a line limit is laid out only as far as a screen below
// what is seen, and further as the viewport moves down; until its last line is laid out,
// implicitHeight is estimated from the lines so far. A text with a line limit takes its lines from
// the layouts the cards of its engine share, when they hold them.
class ExcerptText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(morvel::StyledRuns runs READ runs WRITE setRuns NOTIFY runsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(QColor markerColor READ markerColor WRITE setMarkerColor NOTIFY styleChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY styleChanged)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY styleChanged)
    Q_PROPERTY(double maximumHeight READ maximumHeight WRITE setMaximumHeight NOTIFY styleChanged)
    Q_PROPERTY(QSizeF reservedCorner READ reservedCorner WRITE setReservedCorner NOTIFY styleChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)
    Q_PROPERTY(bool elided READ elided NOTIFY laidOut)
    Q_PROPERTY(double viewportY READ viewportY WRITE setViewportY NOTIFY viewportChanged)
public:
    explicit ExcerptText(QQuickItem* parent = nullptr);

    const StyledRuns& runs() const { return runs_; }
    void setRuns(const StyledRuns& runs);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QColor markerColor() const { return markerColor_; }
    void setMarkerColor(const QColor& color);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    int maximumLineCount() const { return maximumLineCount_; }
    void setMaximumLineCount(int count);
    double maximumHeight() const { return maximumHeight_; }
    void setMaximumHeight(double height);
    QSizeF reservedCorner() const { return reservedCorner_; }
    void setReservedCorner(const QSizeF& corner);
    int lineCount() const { return lineCount_; }
    // Whether the text goes on past the lines shown.
    bool elided() const { return elided_; }
    // The width of a line that starts `top` below the item's top.
    double lineWidthAt(double top) const;
    // Where that line starts: past the corner, in a right-to-left text beside it.
    double lineLeftAt(double top) const;
    double viewportY() const { return viewportY_; }
    void setViewportY(double y);

    void paint(QPainter* painter) override;
    // Lays the text out now if it waits for the next frame (tests and benchmarks).
    Q_INVOKABLE void ensureLaidOut();
    // Where a laid-out line's text stands in the item, as aligned (empty past the last line).
    QRectF lineRect(int line) const;
    // The layouts shared with other texts (the card services' by default; none outside an engine).
    void setSharedLayouts(std::shared_ptr<ExcerptLayouts> layouts);

signals:
    void runsChanged();
    void styleChanged();
    void laidOut();
    void viewportChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;
    void updatePolish() override;

private:
    void relayout();  // asks for a layout before the next frame
    void layOut();
    void layOutAfresh();
    ExcerptLayouts* sharedLayouts();
    // Lays out lines until they reach `bottom` (all of them with a line limit).
    void begin(const QString& text, const QList<QTextLayout::FormatRange>& formats);
    void restart();  // lines made again from the top of the same text
    void extendTo(double bottom);
    void addLines(double bottom);
    // With a limit: the lines that fit kept, the last ending in an ellipsis where the text goes on.
    void fitAndElide(bool textGoesOn);
    void publish();  // the height and the drawing follow the lines laid out
    void showLines(double height);
    double wantedBottom() const { return viewportY_ + 2 * std::max(height(), 1.0); }
    bool needsMore() const { return open_ && laidBottom_ < wantedBottom(); }

    StyledRuns runs_;
    QColor color_ = Qt::black;
    QColor markerColor_ = QColor::fromRgbF(1, 1, 0, 0.45f);
    QFont font_;
    int maximumLineCount_ = 0;
    double maximumHeight_ = 0;
    QSizeF reservedCorner_;
    int lineCount_ = 0;
    bool elided_ = false;
    double viewportY_ = 0;
    double laidOutWidth_ = -1;
    bool dirty_ = true;
    bool open_ = false;  // lines remain to be laid out
    bool rightToLeft_ = false;
    double laidBottom_ = 0;
    std::shared_ptr<QTextLayout> layout_;
    std::shared_ptr<ExcerptLayouts> sharedLayouts_;
    bool sharedLayoutsLooked_ = false;
};

}
