/*
 * Paints one of four board patterns, chosen by the kind string; an unknown kind paints no pattern.
 * The setters store a value, ask for a repaint and announce the change, and paint() hands the size
 * and settings to the painter for that kind. Everything that looks random comes from a fixed seed
 * or from arithmetic on an index, so a repaint at the same size gives the same picture. The cork
 * texture is built once and shared by all boards.
 */
#include "app/cards/faces/BoardBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>

namespace morvel {

const QColor BoardBackground::corkBase = QColor::fromRgbF(0.784f, 0.596f, 0.376f);
const QColor BoardBackground::picnicWhite = QColor::fromRgbF(0.993f, 0.925f, 0.956f);
const QColor BoardBackground::picnicLight = QColor::fromRgbF(0.98f, 0.819f, 0.874f);
const QColor BoardBackground::picnicDark = QColor::fromRgbF(0.96f, 0.694f, 0.761f);
const QColor BoardBackground::blueprintDeep = QColor::fromRgbF(0.02f, 0.106f, 0.29f);
const QColor BoardBackground::blueprintBase = QColor::fromRgbF(0.035f, 0.196f, 0.494f);
const QColor BoardBackground::blueprintLift = QColor::fromRgbF(0.063f, 0.31f, 0.698f);
// Statics in one source file are initialised from top to bottom, so this copy has to stay below
// blueprintBase.
const QColor BoardBackground::blueprintInk = BoardBackground::blueprintBase;

namespace {
// A step of zero would keep the grid loops at their first line forever, and a negative one would
// run away from the end.
bool usableStep(double step) { return std::isfinite(step) && step > 0; }

double wobble(double phase, double t)
{
    return 1.6 * (0.6 * std::sin(phase + 7.3 * t) + 0.4 * std::sin(1.7 * phase + 3.1 * t));
}
}

BoardBackground::BoardBackground(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The background takes no clicks, so they reach the items beneath it.
    setAcceptedMouseButtons(Qt::NoButton);
}

void BoardBackground::setKind(const QString& kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    update();
    emit changed();
}

void BoardBackground::setStep(double step)
{
    if (step == step_)
        return;
    step_ = step;
    update();
    emit changed();
}

void BoardBackground::setMatColour(const QColor& colour)
{
    if (colour == matColour_)
        return;
    matColour_ = colour;
    update();
    emit changed();
}

void BoardBackground::setGridIntensity(double intensity)
{
    if (intensity == gridIntensity_)
        return;
    gridIntensity_ = intensity;
    update();
    emit changed();
}

void BoardBackground::setRadius(double radius)
{
    if (radius == radius_)
        return;
    radius_ = radius;
    update();
    emit changed();
}

void BoardBackground::paint(QPainter* painter)
{
    const QSizeF size(width(), height());
    if (radius_ > 0) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(QPointF(0, 0), size), radius_, radius_);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(outline);
    }
    if (kind_ == QLatin1String("cuttingBoard")) {
        const CuttingBoardMat mat{matColour_.redF(), matColour_.greenF(), matColour_.blueF(), gridIntensity_};
        paintCuttingBoard(*painter, size, mat, step_);
    } else if (kind_ == QLatin1String("blueprint")) {
        paintBlueprint(*painter, size, step_);
    } else if (kind_ == QLatin1String("corkBoard")) {
        paintCorkBoard(*painter, size);
    } else if (kind_ == QLatin1String("picnic")) {
        paintPicnic(*painter, size);
    }
}

void BoardBackground::paintCuttingBoard(QPainter& painter, QSizeF size, const CuttingBoardMat& mat, double step)
{
    const double w = size.width(), h = size.height();
    painter.fillRect(QRectF(0, 0, w, h), QColor::fromRgbF(mat.red, mat.green, mat.blue));
    // The intensity is the opacity of the lines, so at this level they could not be seen and the
    // plain mat is enough.
    if (mat.gridIntensity <= 0.001 || !usableStep(step))
        return;
    const auto line = mat.gridLine();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(line[0], line[1], line[2], mat.gridIntensity), 0.5));
    // Both ends are included: a width of 100 with a step of 25 gives five lines, at 0, 25, 50, 75
    // and 100.
    for (double x = 0; x <= w; x += step)
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
    for (double y = 0; y <= h; y += step)
        painter.drawLine(QPointF(0, y), QPointF(w, y));
}

void BoardBackground::paintBlueprint(QPainter& painter, QSizeF size, double step)
{
    const double w = size.width(), h = size.height();
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient leans: on a sheet 1000 wide it runs from 300 at the top to 700 at the bottom.
    QLinearGradient sheet(QPointF(0.3 * w, 0), QPointF(0.7 * w, h));
    sheet.setColorAt(0, blueprintLift);
    sheet.setColorAt(0.5, blueprintBase);
    sheet.setColorAt(1, blueprintDeep);
    painter.fillRect(QRectF(0, 0, w, h), sheet);
    if (usableStep(step)) {
        const QPen major(QColor::fromRgbF(1, 1, 1, 0.16f), 0.8);
        const QPen minor(QColor::fromRgbF(1, 1, 1, 0.06f), 0.5);
        int i = 0;
        for (double x = 0; x <= w; x += step, ++i) {
            // Every fifth line is stronger, counted from the edge: with a step of 20 these are at
            // 0, 100, 200 and so on.
            painter.setPen(i % 5 == 0 ? major : minor);
            painter.drawLine(QPointF(x, 0), QPointF(x, h));
        }
        // The count restarts so that the strong horizontal lines are also measured from the edge,
        // whatever the width was.
        i = 0;
        for (double y = 0; y <= h; y += step, ++i) {
            painter.setPen(i % 5 == 0 ? major : minor);
            painter.drawLine(QPointF(0, y), QPointF(w, y));
        }
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.05f), 0.6));
        // Each diagonal goes h to the right while it climbs h, so the first starts at -h and ends
        // in the top left corner. A later start would leave the upper left of the sheet without
        // diagonals. They are 20 steps apart, which is four strong squares.
        for (double x = -h; x <= w; x += 20 * step)
            painter.drawLine(QPointF(x, h), QPointF(x + h, 0));
    }
    // The sheen is painted last, over the grid. It fades to nothing at 38 percent of the height,
    // and below that the gradient continues with its clear end colour, so filling the whole sheet
    // changes nothing there.
    QLinearGradient sheen(QPointF(0, 0), QPointF(0, 0.38 * h));
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.14f));
    sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.fillRect(QRectF(0, 0, w, h), sheen);
}

// The texture is made on the first call and kept for the life of the process, so only that call
// pays for the pixel loop.
const QImage& BoardBackground::corkTexture()
{
    // Fine grain over larger blotches of lighter and darker cork, from a fixed seed.
    static const QImage texture = [] {
        constexpr int side = 256;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        QRandomGenerator random(20240611);
        // The coarse grid has 16 by 16 values, so each cell covers 16 by 16 pixels of the texture.
        std::vector<double> coarse(16 * 16);
        for (auto& value : coarse)
            value = random.bounded(1.0);
        auto blotch = [&](double x, double y) {
            // Tiles seamlessly: the grid wraps.
            const double gx = x / side * 16, gy = y / side * 16;
            // At x = 250, gx is 15.625, so the left column is 15 and the right one wraps to 0. The
            // last pixels thus blend towards the values the first ones start from.
            const int x0 = static_cast<int>(gx) % 16, y0 = static_cast<int>(gy) % 16;
            const int x1 = (x0 + 1) % 16, y1 = (y0 + 1) % 16;
            const double fx = gx - std::floor(gx), fy = gy - std::floor(gy);
            // This curve is flat at 0 and 1, which hides the cell borders that a straight blend
            // would show. A fraction of 0.625 becomes about 0.684.
            const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
            const double top = coarse[y0 * 16 + x0] * (1 - sx) + coarse[y0 * 16 + x1] * sx;
            const double bottom = coarse[y1 * 16 + x0] * (1 - sx) + coarse[y1 * 16 + x1] * sx;
            return top * (1 - sy) + bottom * sy;
        };
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // One number is drawn per pixel, after the 256 for the coarse grid. Adding,
                // removing or reordering draws changes the whole texture, even with the same seed.
                const double grain = random.bounded(1.0);
                // The blotch adds up to 0.22 and the grain moves the result by at most 0.08 either
                // way, so the shade runs from about 0.74 to just under 1.12. Roughly 1.5 pixels in
                // 100 are pores, which are 0.35 darker.
                const double shade = 0.82 + 0.22 * blotch(x, y) + 0.16 * (grain - 0.5)
                                     + (grain > 0.985 ? -0.35 : 0);  // the odd dark pore
                const auto channel = [&](double base) {
                    // The shade can exceed 1, so the clamp keeps a light base colour within a
                    // byte. The red of corkBase reaches about 223.
                    return std::clamp(static_cast<int>(base * shade * 255), 0, 255);
                };
                image.setPixel(x, y,
                               qRgb(channel(corkBase.redF()), channel(corkBase.greenF()), channel(corkBase.blueF())));
            }
        }
        return image;
    }();
    return texture;
}

void BoardBackground::paintCorkBoard(QPainter& painter, QSizeF size)
{
    const double w = size.width(), h = size.height();
    // The plain colour goes down first, so there is still a cork surface if the texture is
    // missing.
    painter.fillRect(QRectF(0, 0, w, h), corkBase);
    const QImage& texture = corkTexture();
    if (texture.isNull())
        return;
    painter.save();
    painter.setClipRect(QRectF(0, 0, w, h));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Four quadrants, each the texture filled in, mirrored so neighbours meet at the same edge.
    const double qw = w / 2, qh = h / 2;
    // The texture covers the quadrant and keeps its shape: for a quadrant of 400 by 200 the square
    // grows to 400 by 400, and the clip cuts 100 off the top and the bottom.
    const QSizeF fitted = QSizeF(texture.size()).scaled(QSizeF(qw, qh), Qt::KeepAspectRatioByExpanding);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            painter.save();
            const QRectF quadrant(column * qw, row * qh, qw, qh);
            painter.setClipRect(quadrant, Qt::IntersectClip);
            // The origin moves to the quadrant's centre before the mirroring, so the texture flips
            // in place. In the other order the move itself would be mirrored and miss the
            // quadrant.
            painter.translate(quadrant.center());
            painter.scale(column == 1 ? -1 : 1, row == 1 ? -1 : 1);
            painter.drawImage(QRectF(-fitted.width() / 2, -fitted.height() / 2, fitted.width(), fitted.height()),
                              texture);
            painter.restore();
        }
    }
    painter.restore();
}

// Lists where the bands start, 52 apart and reaching past both ends of the extent. An extent of
// 100 gives -52, 0, 52 and 104. A band is 23 wide, which leaves 29 of white between two.
std::vector<double> BoardBackground::bands(double extent)
{
    std::vector<double> positions;
    for (double p = -52; p < extent + 52; p += 52)
        positions.push_back(p);
    return positions;
}

// Builds the outline of one upright band as a closed path, down its left edge and back up the
// right one. The seed alone decides the wobble, so the same band has the same shape on every
// repaint.
QPainterPath BoardBackground::verticalBand(double x, double height, int seed)
{
    // There is about one point per 18 pixels, so a height of 360 gets 20 segments. The minimum of
    // 4 keeps a short band wavy and n above zero for the division below.
    const int n = std::max(static_cast<int>(height / 18), 4);
    // The phases repeat after 17 seeds. As 97 leaves 12 when divided by 17, the two edges never
    // share a phase: seed 3 gives 1.11 and 5.55.
    const double p1 = (seed % 17) * 0.37;
    const double p2 = ((seed + 97) % 17) * 0.37;
    QPainterPath path;
    path.moveTo(x + wobble(p1, 0), 0);
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        path.lineTo(x + wobble(p1, t), height * t);
    }
    // This edge is walked backwards so that the outline goes round the band. Walked forwards, it
    // would cross itself.
    for (int i = n; i >= 0; --i) {
        const double t = static_cast<double>(i) / n;
        path.lineTo(x + 23 + wobble(p2, t), height * t);
    }
    path.closeSubpath();
    return path;
}

// The same construction as verticalBand() with the axes exchanged: t runs along the width and the
// wobble moves the edges up and down.
QPainterPath BoardBackground::horizontalBand(double y, double width, int seed)
{
    const int n = std::max(static_cast<int>(width / 18), 4);
    const double p1 = (seed % 17) * 0.37;
    const double p2 = ((seed + 97) % 17) * 0.37;
    QPainterPath path;
    path.moveTo(0, y + wobble(p1, 0));
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        path.lineTo(width * t, y + wobble(p1, t));
    }
    for (int i = n; i >= 0; --i) {
        const double t = static_cast<double>(i) / n;
        path.lineTo(width * t, y + 23 + wobble(p2, t));
    }
    path.closeSubpath();
    return path;
}

// Scatters small white dots and returns how many it drew. There is one per 2600 square pixels, so
// 1040 by 500 gets 200.
int BoardBackground::drawFlecks(QPainter& painter, QSizeF size)
{
    const double w = size.width(), h = size.height();
    const auto count = static_cast<std::int64_t>(w * h / 2600);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.55f));
    for (std::int64_t i = 0; i < count; ++i) {
        // Multiplying the index and taking the remainder spreads the dots without a random
        // generator. The products need 64 bits, since the first factor alone is beyond a signed
        // 32-bit number. For i = 1 on a board of 1000 by 500 the remainders are 8962 and 484,
        // which puts the dot near 896, 24.
        const double x = w * static_cast<double>((2654435761LL * i) % 10007) / 10007;
        const double y = h * static_cast<double>((17 + 40503LL * i) % 10009) / 10009;
        // Five diameters take turns, from 0.5 to 1.22 in steps of 0.18.
        const double d = static_cast<double>((7919LL * i) % 5) * 0.18 + 0.5;
        painter.drawEllipse(QRectF(x, y, d, d));
    }
    return static_cast<int>(std::max<std::int64_t>(count, 0));
}

// Paints the checked cloth in layers: white, light bands in both directions, the darker crossings,
// then the flecks on top. The order matters, as each layer covers the one before.
void BoardBackground::paintPicnic(QPainter& painter, QSizeF size)
{
    const double w = size.width(), h = size.height();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, w, h), picnicWhite);
    const auto columns = bands(w);
    const auto rows = bands(h);
    painter.setPen(Qt::NoPen);
    std::vector<QPainterPath> verticals, horizontals;
    for (std::size_t i = 0; i < columns.size(); ++i)
        verticals.push_back(verticalBand(columns[i], h, static_cast<int>(i)));
    // The offset of 500 keeps a row from having the wobble of the column with the same index: row
    // 0 has the phases of column 7.
    for (std::size_t j = 0; j < rows.size(); ++j)
        horizontals.push_back(horizontalBand(rows[j], w, static_cast<int>(j) + 500));
    for (const auto& band : verticals)
        painter.fillPath(band, picnicLight);
    for (const auto& band : horizontals)
        painter.fillPath(band, picnicLight);
    // The crossings are darkened by clipping to one column at a time and filling all the rows, so
    // the dark squares follow the wavy edges of both bands.
    for (const auto& column : verticals) {
        painter.save();
        painter.setClipPath(column);
        for (const auto& row : horizontals)
            painter.fillPath(row, picnicDark);
        painter.restore();
    }
    drawFlecks(painter, size);
}

}
