#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

namespace morvel {

// The symbols the views name ("doc.on.doc", "lock.fill", ...) drawn with the bundled Phosphor
// icons, through the one table in resources/icons/symbols.tsv. A ".fill" name takes the filled
// weight; the others the weight asked for: "light", "regular" or "bold".
struct SymbolTable {
    // The Phosphor file for a symbol and weight, as a resource path; nothing for an unknown name.
    static std::optional<QString> resource(const QString& symbol, const QString& weight);
    // The symbol drawn in one colour into a square of `pixels`; nothing for an unknown name.
    static std::optional<QImage> render(const QString& symbol, const QString& weight, const QColor& colour, int pixels);
    // The same picture as a "data:" address for a view's image source; empty for an unknown name.
    static QString dataUrl(const QString& symbol, const QString& weight, const QColor& colour, int pixels);
};

}
