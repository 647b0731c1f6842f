/*
 * Turns a symbol's name into a coloured picture. resource() looks the name up in a table read from
 * the resources and builds the path of an SVG file, render() draws that file and tints it, and
 * dataUrl() encodes the result as PNG in base64. A failed lookup or an unreadable drawing passes
 * up as an empty result.
 */
#include "app/cards/theme/SymbolTable.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <mutex>

namespace morvel {

namespace {
const QHash<QString, QString>& table()
{
    // Read once, on first use. If the file can't be opened the table stays empty, and every symbol
    // is then unknown.
    static const QHash<QString, QString> rows = [] {
        QHash<QString, QString> result;
        QFile file(QStringLiteral(":/icons/symbols.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char('\t'));
            // Lines without exactly two fields are dropped; for a repeated name the last line
            // wins.
            if (fields.size() == 2)
                result.insert(fields[0], fields[1]);
        }
        return result;
    }();
    return rows;
}
}

std::optional<QString> SymbolTable::resource(const QString& symbol, const QString& weight)
{
    QString name = symbol;
    QString chosen = weight;
    // The suffix overrides the weight asked for: "lock.fill" with "bold" looks up "lock" in the
    // weight "fill".
    if (name.endsWith(QLatin1String(".fill"))) {
        name.chop(5);
        chosen = QStringLiteral("fill");
    }
    if (chosen != QLatin1String("light") && chosen != QLatin1String("bold") && chosen != QLatin1String("fill"))
        chosen = QStringLiteral("regular");
    const auto found = table().constFind(name);
    if (found == table().constEnd())
        return std::nullopt;
    // Only the regular weight has no suffix: a table entry "lock" gives "regular/lock.svg" but
    // "bold/lock-bold.svg".
    const QString file = chosen == QLatin1String("regular") ? *found : *found + QLatin1Char('-') + chosen;
    return QStringLiteral(":/icons/phosphor/%1/%2.svg").arg(chosen, file);
}

std::optional<QImage> SymbolTable::render(const QString& symbol, const QString& weight, const QColor& colour,
                                          int pixels)
{
    const auto path = resource(symbol, weight);
    if (!path || pixels <= 0)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray svg = file.readAll();
    svg.replace("currentColor", "#000000");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return std::nullopt;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // The drawing is a shape; the colour is laid over it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the drawing's coverage and replaces its colour, so the black put in above
    // never shows. A pixel half covered at an edge gets `colour` at half its alpha.
    painter.fillRect(image.rect(), colour);
    return image;
}

QString SymbolTable::dataUrl(const QString& symbol, const QString& weight, const QColor& colour, int pixels)
{
    const auto picture = render(symbol, weight, colour, pixels);
    if (!picture)
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture->save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

}
