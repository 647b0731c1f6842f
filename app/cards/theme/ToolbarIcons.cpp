/*
 * Makes the pictures for the toolbar buttons and the line icons. The cutting-board and picnic
 * drawings are put together as SVG text, rendered on first use and kept in function-local statics;
 * the picnic ones are also cropped and centred. The desktop pictures come from the icon theme or
 * are painted here, and the line icons are read from resources into a cache behind a mutex.
 * toolbarIcon() picks one picture by skin and button, and a drawing that fails reaches its caller
 * as an empty optional.
 */
#include "app/cards/theme/ToolbarIcons.h"

#include "app/cards/theme/SymbolTable.h"
#include "app/store/thumbnails/SVGRenderer.h"
#include "core/base/CNumber.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <mutex>
#include <numbers>

namespace morvel {

namespace {

// Numbers in generated SVG are written the C way, whatever the locale ("140.0", never "140,0").
std::string n(double value) { return CNumber::fixed(value, 2); }

// A toothed wheel around (cx, cy): `teeth` teeth from radius `inner` out to `outer`.
std::string gearPath(double cx, double cy, double inner, double outer, int teeth)
{
    // Angles run clockwise from the top: x takes the sine, and y subtracts the cosine because
    // SVG's y axis points down. The first tooth therefore points straight up.
    std::string path;
    const double step = 2 * std::numbers::pi / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * step;
        // The foot, two tip corners and other foot of one tooth, as angle and radius. With 8 teeth
        // a step is 45 degrees, so the feet lie 14.4 degrees and the tips 8.1 degrees either side
        // of the middle, which leaves 16.2 degrees between neighbouring teeth.
        const double points[4][2] = {
            {a - step * 0.32, inner}, {a - step * 0.18, outer}, {a + step * 0.18, outer}, {a + step * 0.32, inner}};
        for (int k = 0; k < 4; ++k) {
            const double x = cx + points[k][1] * std::sin(points[k][0]);
            const double y = cy - points[k][1] * std::cos(points[k][0]);
            // Only the very first point moves the pen. All the others draw lines, so the gaps
            // between teeth become straight edges and the wheel stays one closed outline.
            path += (i == 0 && k == 0 ? "M" : "L") + n(x) + " " + n(y) + " ";
        }
    }
    return path + "Z";
}

std::string circle(double cx, double cy, double r, const char* attributes)
{
    // The attributes are pasted in as they are, so they must be complete SVG attributes in single
    // quotes.
    return "<circle cx='" + n(cx) + "' cy='" + n(cy) + "' r='" + n(r) + "' " + attributes + "/>";
}

QByteArray svgDocument(int width, int height, const std::string& body)
{
    // The root's fill='none' is inherited, so shapes that only name a stroke stay open outlines;
    // without it SVG would fill them black. The viewBox equals the size, so coordinates in the
    // body are plain document units.
    return QByteArray::fromStdString("<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width)
                                     + "' height='" + std::to_string(height) + "' viewBox='0 0 " + std::to_string(width)
                                     + " " + std::to_string(height) + "' fill='none'>" + body + "</svg>");
}

// Cutting board: stickers with a light outline, a soft shadow and a violet ink line.
constexpr const char* kInk = "#40396E";
// The circles' attribute strings below spell out this colour and the ink as literals, so a change
// here has to be repeated there.
constexpr const char* kSticker = "#F2F2F2";

// The member names must match those given to the icon macro further down. An unknown name gives
// empty bytes, which rendered() turns into no picture.
QByteArray cuttingBoardSvg(const std::string& member)
{
    // Painted back to front: shadow, sticker, body, front panel, ink. The body's outline is
    // stroked last because the front panel starts at 4.16, while the stroke around x = 4 reaches
    // in to 4.48 and would be partly covered.
    if (member == "folder") {
        const std::string outline = "M3.2 3.84 H12.5 L15 6.4 H28.16 Q29.44 6.4 29.44 7.68 V26.88 Q29.44 28.16 28.16 "
                                    "28.16 H3.2 Q1.92 28.16 1.92 26.88 V5.12 Q1.92 3.84 3.2 3.84 Z";
        const std::string body = "M5.2 5.92 H12 L14.2 8.32 H26.16 Q27.36 8.32 27.36 9.52 V24.88 Q27.36 26.08 26.16 "
                                 "26.08 H5.2 Q4 26.08 4 24.88 V7.12 Q4 5.92 5.2 5.92 Z";
        const std::string front = "M5.36 10.88 H26 Q27.2 10.88 27.2 12.08 V24.72 Q27.2 25.92 26 25.92 H5.36 Q4.16 "
                                  "25.92 4.16 24.72 V12.08 Q4.16 10.88 5.36 10.88 Z";
        return svgDocument(
            32, 32,
            "<path d='" + outline + "' fill='#000000' fill-opacity='0.35' transform='translate(0.64 0.64)'/>"
                + "<path d='" + outline + "' fill='" + kSticker + "'/>" + "<path d='" + body + "' fill='#EF8630'/>"
                + "<path d='" + front + "' fill='#FFC571'/>" + "<path d='" + body + "' stroke='" + kInk
                + "' stroke-width='0.96' stroke-linecap='round' stroke-linejoin='round' stroke-miterlimit='10'/>");
    }
    if (member == "gear") {
        // Two wheels with the same centre and teeth. The larger one shows around the smaller as
        // the sticker's rim, 1.8 units wide at the feet and 2.08 at the tips.
        const std::string outline = gearPath(16, 16, 11.6, 15.36, 8);
        const std::string body = gearPath(16, 16, 9.8, 13.28, 8);
        // The arc ends at 15.99 instead of 16 because SVG draws nothing for an arc that ends where
        // it starts. Wheel and hole both run clockwise, so the body needs the even-odd rule to
        // leave the hole open; the sticker colour shows through it.
        const std::string hole = "M16 11.36 A4.64 4.64 0 1 1 15.99 11.36 Z";
        return svgDocument(32, 32,
                           "<path d='" + outline
                               + "' fill='#000000' fill-opacity='0.35' transform='translate(0.64 0.64)'/>" + "<path d='"
                               + outline + "' fill='" + kSticker + "'/>" + "<path d='" + body + " " + hole
                               + "' fill='#9AA2E6' fill-rule='evenodd'/>" + "<path d='" + body + "' stroke='" + kInk
                               + "' stroke-width='0.96' stroke-linejoin='round'/>"
                               + circle(16, 16, 4.64, "stroke='#40396E' stroke-width='0.96'"));
    }
    // Shared by the two round stickers. Moving the shadow's centre by 0.64 gives the same offset
    // as the translate on the other two.
    const std::string disc =
        circle(16.64, 16.64, 14.08, "fill='#000000' fill-opacity='0.35'") + circle(16, 16, 14.08, "fill='#F2F2F2'");
    // The ink ring of radius 12 covers 11.52 to 12.48 and so hides the edge of the green disc at
    // 12.17.
    if (member == "check")
        return svgDocument(32, 32,
                           disc + circle(16, 16, 12.17, "fill='#96C362'")
                               + circle(16, 16, 12, "stroke='#40396E' stroke-width='0.96'")
                               + "<path d='M9.2 16.2 L11.3 14.1 L13.45 16.4 L20.7 10.5 L22.8 12.6 L13.45 20.8 Z' "
                                 "fill='#F2F2F2'/>");
    if (member == "help")
        return svgDocument(32, 32,
                           disc + circle(16, 16, 12.17, "fill='#EF706B'")
                               + circle(16, 16, 12, "stroke='#40396E' stroke-width='0.96'")
                               + "<path d='M12.6 12.6 C12.6 10.5 14.1 9.3 16 9.3 C17.9 9.3 19.4 10.5 19.4 12.4 C19.4 "
                                 "14.6 16.05 15.2 16.05 18.3' stroke='#F2F2F2' stroke-width='2.3' "
                                 "stroke-linecap='round' stroke-linejoin='round'/>"
                               + circle(16.05, 22.2, 1.45, "fill='#F2F2F2'"));
    return {};
}

// Picnic: hand-drawn shapes in dark green ink.
QByteArray picnicSvg(const std::string& member)
{
    // Later shapes cover earlier ones, so the framed panel has to come before the shapes drawn
    // inside it.
    if (member == "folder")
        return svgDocument(
            108, 108,
            "<path d='M20 27 Q19 24.7 22 24.7 H44 L50 31 H88 Q92.4 31 92.4 35 V82 Q92.4 85.4 88.6 85.4 H22.4 Q18.6 "
            "85.4 18.6 81.6 Z' fill='#F7F3DE' stroke='#1F4436' stroke-width='2.6' stroke-linejoin='round'/>"
            "<path d='M21 31.5 H90 V38 H21 Z' fill='#F8DDA2'/>"
            "<path d='M21 80 H90 V83.5 H21 Z' fill='#F8DDA2'/>"
            "<path d='M25 44 H87 V82 H25 Z' fill='#819C9F' stroke='#1E3F28' stroke-width='2'/>"
            "<path d='M25 66 Q40 58 55 66 T87 64 V82 H25 Z' fill='#AEC988' stroke='#022B22' stroke-width='1.6'/>"
            "<path d='M25 74 Q45 68 62 74 T87 72 V82 H25 Z' fill='#7AAA67' stroke='#03120A' stroke-width='1.4'/>"
            "<path d='M44 70 V61' stroke='#737F51' stroke-width='3' stroke-linecap='round'/>"
            "<circle cx='44' cy='55' r='8' fill='#7AAA67' stroke='#041E13' stroke-width='1.8'/>"
            "<path d='M40 57 Q44 61 48 56' stroke='#1B3B26' stroke-width='1.2'/>"
            "<path d='M66 52 Q66 47 71 47 Q73 43 78 45 Q83 45 82 50 Q84 53 80 54 H68 Q65 54 66 52 Z' "
            "fill='#F7F3DE' stroke='#1A3C23' stroke-width='1.6' stroke-linejoin='round'/>"
            "<path d='M30 48 L34 52 M36 48 L40 52' stroke='#2D453F' stroke-width='0.9' stroke-linecap='round'/>");
    // The dark wheel is 2.5 units larger than the yellow one, and its stroke adds another 0.75
    // outside. The hub is painted on top as two discs, not cut out, with its centre 2.2 units
    // below the wheel's.
    if (member == "gear") {
        const std::string outer = gearPath(55, 51.3, 33, 43, 9);
        const std::string inner = gearPath(55, 51.3, 30.5, 40.5, 9);
        return svgDocument(108, 108,
                           "<path d='" + outer
                               + "' fill='#213F2E' stroke='#213F2E' stroke-width='1.5' "
                                 "stroke-linejoin='round'/>"
                               + "<path d='" + inner + "' fill='#FECA67'/>" + circle(55, 53.5, 17, "fill='#213F2E'")
                               + circle(55, 53.5, 12.5, "fill='#F7F3DE'"));
    }
    // This document is wider than it is high; normalised() later brings it onto a square canvas
    // like the others.
    if (member == "check")
        return svgDocument(
            108, 101,
            "<path d='M8 56 Q8 49 15 47 Q21 45.5 26 50 L40 63 L85 15 Q91 9.5 97 14 Q102 19 98 25 L47 84 Q41 "
            "90.5 35 86 L12 66 Q8 62 8 56 Z' fill='#143B23'/>"
            "<path d='M12.5 56 Q12.5 51 17 50.2 Q21 49.6 24 52.5 L40 67.5 L88 18 Q91.5 15 95 17.5 Q98 21 95 24.5 "
            "L45 81 Q41 85.5 37 82.5 L15 63.5 Q12.5 60 12.5 56 Z' fill='#A3C367'/>");
    if (member == "help")
        return svgDocument(108, 108,
                           circle(54.3, 54, 43.1, "fill='#213F2E'") + circle(54.3, 54, 38.6, "fill='#FECA67'")
                               + "<path d='M41.8 42.4 C41.8 34.5 47.6 29.6 54.6 29.6 C61.8 29.6 67.4 34.2 67.4 "
                                 "41.2 C67.4 50.5 54.2 51.5 54.2 63' stroke='#213F2E' stroke-width='8' "
                                 "stroke-linecap='round' stroke-linejoin='round'/>"
                               + circle(54.5, 74.8, 5, "fill='#213F2E'"));
    return {};
}

std::optional<QImage> rendered(const QByteArray& svg, double side)
{
    // Empty bytes mean a name without a drawing, so the renderer isn't asked.
    if (svg.isEmpty())
        return std::nullopt;
    return SVGRenderer::render(svg, side);
}

// A coloured disc with a white symbol on it (the help and check palette symbols).
QImage paletteSymbol(const QString& symbol, const QColor& disc)
{
    constexpr int side = 52;  // 26 pt at twice the pixels
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(2, 2, side - 4, side - 4));
    // If the symbol can't be had, the plain disc is still returned. The offset (52 - 30) / 2 = 11
    // centres a symbol 30 pixels square.
    if (const auto glyph = SymbolTable::render(symbol, QStringLiteral("bold"), Qt::white, 30))
        painter.drawImage(QPointF((side - 30) / 2.0, (side - 30) / 2.0), *glyph);
    return image;
}

// The desktop theme's icon of that name, else a drawing of our own.
QImage themeIcon(const char* name, const std::function<QImage()>& drawn)
{
    // QIcon's pixmaps need a running QGuiApplication, so these pictures must not be asked for
    // earlier. An icon can exist and still yield no pixmap, hence the second check; either failure
    // leads to the painted picture.
    const QIcon icon = QIcon::fromTheme(QLatin1String(name));
    if (!icon.isNull()) {
        const QImage image = icon.pixmap(64, 64).toImage();
        if (!image.isNull())
            return image;
    }
    return drawn();
}

QImage drawnFolder()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(72, 150, 226));
    // The tab reaches from y = 12 to 24 and the back starts at 16, so only its top 4 pixels stand
    // out. The lighter front starts at 22 and leaves a 6-pixel strip of the back visible.
    painter.drawRoundedRect(QRectF(6, 12, 22, 12), 3, 3);
    painter.drawRoundedRect(QRectF(6, 16, 52, 38), 4, 4);
    painter.setBrush(QColor(110, 180, 240));
    painter.drawRoundedRect(QRectF(6, 22, 52, 32), 4, 4);
    return image;
}

QImage drawnApplication()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 128, 140));
    painter.drawRoundedRect(QRectF(6, 6, 52, 52), 12, 12);
    // A 36-pixel gear at 14 leaves 14 pixels on each side of the 64. Without the symbol the plain
    // rounded tile remains.
    if (const auto gear = SymbolTable::render(QStringLiteral("gearshape"), QStringLiteral("fill"), Qt::white, 36))
        painter.drawImage(QPointF(14, 14), *gear);
    return image;
}

}

// Builds the text anew on each call, apart from the kept pictures. The name becomes a std::string,
// so it must not be null.
QByteArray CuttingBoardIcons::svg(const char* member) { return cuttingBoardSvg(member); }
QByteArray PicnicIcons::svg(const char* member) { return picnicSvg(member); }

// The one word names both the function and, as #member, the drawing. A new icon therefore needs
// the same name in cuttingBoardSvg(), or its picture stays empty for the whole run.
#define MORVEL_CUTTING_BOARD_ICON(member)                                                                              \
    const std::optional<QImage>& CuttingBoardIcons::member()                                                           \
    {                                                                                                                  \
        static const std::optional<QImage> image = rendered(cuttingBoardSvg(#member), 64);                             \
        return image;                                                                                                  \
    }
MORVEL_CUTTING_BOARD_ICON(folder)
MORVEL_CUTTING_BOARD_ICON(gear)
MORVEL_CUTTING_BOARD_ICON(check)
MORVEL_CUTTING_BOARD_ICON(help)
#undef MORVEL_CUTTING_BOARD_ICON

namespace {
std::optional<QImage> picnicPicture(const char* member)
{
    const auto rendering = rendered(picnicSvg(member), 128);
    if (!rendering)
        return std::nullopt;
    // A rendering with nothing visible enough to crop is kept as it came instead of being dropped.
    if (auto normal = PicnicIcons::normalised(*rendering))
        return normal;
    return rendering;
}
}

// Unlike the cutting-board macro this goes through picnicPicture(), so what is kept is the centred
// picture.
#define MORVEL_PICNIC_ICON(member)                                                                                     \
    const std::optional<QImage>& PicnicIcons::member()                                                                 \
    {                                                                                                                  \
        static const std::optional<QImage> image = picnicPicture(#member);                                             \
        return image;                                                                                                  \
    }
MORVEL_PICNIC_ICON(folder)
MORVEL_PICNIC_ICON(gear)
MORVEL_PICNIC_ICON(check)
MORVEL_PICNIC_ICON(help)
#undef MORVEL_PICNIC_ICON

std::optional<QImage> PicnicIcons::normalised(const QImage& rendering)
{
    // The scan below reads each row as QRgb values, which needs a 32-bit format with plain alpha.
    // The copy serves only for measuring; the drawing at the end uses the original.
    const QImage image = rendering.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    if (h == 0 || w == 0)
        return std::nullopt;
    // The limits start inside out, for a width of 128 at 128 and -1, so if no pixel counts they
    // stay crossed and the check after the loop notices it.
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // 16 of 255 is the first alpha that counts, about 6.3 %. Fainter edge pixels would
            // otherwise widen the box and push the drawing off centre.
            if (qAlpha(row[x]) > 15) {  // more than 6 % opaque
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < minX || maxY < minY)
        return std::nullopt;
    // Both limits are inclusive, hence the + 1: columns 10 to 19 are 10 wide.
    const QRect box(minX, minY, maxX - minX + 1, maxY - minY + 1);
    const int side = std::max(w, h);
    // Scaling by the geometric mean gives wide and tall drawings the same box area, so the buttons
    // look equally large. On a side of 128, a box of 100 × 81 has a mean of 90, so k = 106.24 /
    // 90, about 1.18, and it is drawn at about 118 × 95.6.
    const double k = 0.83 * side / std::sqrt(double(box.width()) * box.height());
    const QSizeF drawn(box.width() * k, box.height() * k);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rectangle does the cropping and the target the centring: 118 × 95.6 on 128 starts
    // at about (5, 16.2).
    painter.drawImage(QRectF((side - drawn.width()) / 2, (side - drawn.height()) / 2, drawn.width(), drawn.height()),
                      rendering, QRectF(box));
    return canvas;
}

const QImage& DesktopIcons::folder()
{
    // Looked up once, so a later change of the desktop's icon theme isn't picked up while the
    // process runs.
    static const QImage image = themeIcon("folder", drawnFolder);
    return image;
}

const QImage& DesktopIcons::settings()
{
    static const QImage image = themeIcon("application-x-executable", drawnApplication);
    return image;
}

const QImage& DesktopIcons::help()
{
    static const QImage image = paletteSymbol(QStringLiteral("questionmark"), QColor::fromRgbF(0, 0.478f, 1));
    return image;
}

const QImage& DesktopIcons::check()
{
    static const QImage image = paletteSymbol(QStringLiteral("checkmark"), QColor::fromRgbF(0.204f, 0.78f, 0.349f));
    return image;
}

namespace {
// The order must be that of PhosphorIcons::Icon, since both conversions use the position: "pin" at
// index 2 is Icon::pin. The names also form the resource names, so they can't be changed on their
// own.
constexpr const char* kPhosphorNames[] = {"gear",        "paintbrush", "pin",         "shield",
                                          "sparkle",     "notePencil", "squaresFour", "magnifyingGlass",
                                          "listNumbers", "lifebuoy",   "cursorClick"};
}

// The comparison is exact, including upper and lower case.
std::optional<PhosphorIcons::Icon> PhosphorIcons::fromString(const QString& raw)
{
    for (std::size_t i = 0; i < std::size(kPhosphorNames); ++i)
        if (raw == QLatin1String(kPhosphorNames[i]))
            return static_cast<Icon>(i);
    return std::nullopt;
}

// Indexes the table directly, so the icon must be one of the enumerators.
QString PhosphorIcons::toString(Icon icon) { return QLatin1String(kPhosphorNames[static_cast<int>(icon)]); }

std::optional<QImage> PhosphorIcons::image(Icon icon, double size)
{
    // Turns away NaN, infinities and sizes of no use before the conversion to int below, which is
    // undefined for values an int can't hold. The largest size allowed renders at 8192 pixels.
    if (!std::isfinite(size) || size <= 0 || size > 4096)
        return std::nullopt;
    static std::mutex lock;
    static QHash<QString, QImage> cache;
    // The fraction is cut off, so 16 and 16.9 share the key "gear-16" and whichever is asked for
    // first decides the picture.
    const QString key = toString(icon) + QLatin1Char('-') + QString::number(static_cast<int>(size));
    {
        // The lock is held only for the lookup and let go before the slow reading and rendering.
        // Two threads may then render the same icon at once; the later insert just replaces the
        // earlier one.
        std::lock_guard guard(lock);
        if (const auto found = cache.constFind(key); found != cache.constEnd())
            return *found;
    }
    // Failures from here on aren't cached, so the next call tries again.
    const auto path = SymbolTable::resource(QStringLiteral("phosphor.") + toString(icon), QStringLiteral("regular"));
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray svg = file.readAll();
    // The files leave their colour to the surroundings; black gives the shape that views tint.
    svg.replace("currentColor", "#000000");
    // Twice the point size for sharp screens, but at least 40 pixels: a size of 16 gives 40 and 24
    // gives 48.
    auto picture = SVGRenderer::render(svg, std::max(2 * size, 40.0));
    if (!picture)
        return std::nullopt;
    std::lock_guard guard(lock);
    cache.insert(key, *picture);
    return picture;
}

std::optional<QImage> toolbarIcon(const QString& skin, const QString& kind)
{
    // The position picks from the arrays below, so each of them must list library, settings, help
    // and multi-select in this order.
    const int index = kind == QLatin1String("library")       ? 0
                      : kind == QLatin1String("settings")    ? 1
                      : kind == QLatin1String("help")        ? 2
                      : kind == QLatin1String("multiSelect") ? 3
                                                             : -1;
    if (index < 0)
        return std::nullopt;
    if (skin == QLatin1String("cuttingBoard")) {
        // Filling the array calls all four functions, so the first request for a skin renders its
        // whole set. The pointers stay valid because they lead to statics. Help comes before check
        // here, the reverse of the declarations.
        const std::optional<QImage>* set[] = {&CuttingBoardIcons::folder(), &CuttingBoardIcons::gear(),
                                              &CuttingBoardIcons::help(), &CuttingBoardIcons::check()};
        return *set[index];
    }
    if (skin == QLatin1String("picnic")) {
        const std::optional<QImage>* set[] = {&PicnicIcons::folder(), &PicnicIcons::gear(), &PicnicIcons::help(),
                                              &PicnicIcons::check()};
        return *set[index];
    }
    // These pictures are plain images, not optionals, so a known kind always gets a filled result
    // in this skin.
    if (skin == QLatin1String("blueprint")) {
        const QImage* set[] = {&DesktopIcons::folder(), &DesktopIcons::settings(), &DesktopIcons::help(),
                               &DesktopIcons::check()};
        return *set[index];
    }
    return std::nullopt;
}

}
