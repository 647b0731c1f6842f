#pragma once
#include <QImage>
#include <QString>
#include <optional>

namespace morvel {

// The skins' own pictures for the popup toolbar's four buttons and the line icons of the settings
// and onboarding windows. Each picture is made on first use and kept for the life of the process
// (the statics are made once even when first uses race); a drawing that fails stays empty.
struct CuttingBoardIcons {
    // Stickers: 32 × 32 drawings rendered at 64 on their longer side.
    static const std::optional<QImage>& folder();
    static const std::optional<QImage>& gear();
    static const std::optional<QImage>& check();
    static const std::optional<QImage>& help();
    static QByteArray svg(const char* member);  // the drawing's SVG text ("folder", ...)
};

struct PicnicIcons {
    // Hand-drawn pictures rendered at 128 and re-centred on a square canvas.
    static const std::optional<QImage>& folder();
    static const std::optional<QImage>& gear();
    static const std::optional<QImage>& check();
    static const std::optional<QImage>& help();
    static QByteArray svg(const char* member);
    // The visible drawing cropped and re-centred on a square of the larger side, scaled so its
    // geometric-mean side is 83 % of the square; nothing when no pixel is more than 6 % opaque.
    static std::optional<QImage> normalised(const QImage& rendering);
};

// The blueprint skin's icons: the desktop's folder and application icons (drawn ones when the
// desktop has no icon theme) and two palette symbols, a help and a check disc.
struct DesktopIcons {
    static const QImage& folder();
    static const QImage& settings();
    static const QImage& help();
    static const QImage& check();
};

// The line icons of the settings sidebar and the onboarding cards, as template pictures (black
// shapes to be tinted); cached per icon and whole point size. Nothing for an unknown icon.
struct PhosphorIcons {
    enum class Icon {
        gear,
        paintbrush,
        pin,
        shield,
        sparkle,
        notePencil,
        squaresFour,
        magnifyingGlass,
        listNumbers,
        lifebuoy,
        cursorClick
    };
    static std::optional<Icon> fromString(const QString& raw);
    static QString toString(Icon icon);
    static std::optional<QImage> image(Icon icon, double size);
};

// The picture of a toolbar button in a skin ("cuttingBoard", "picnic", "blueprint") for a kind
// ("library", "settings", "help", "multiSelect"); nothing for the other skins.
std::optional<QImage> toolbarIcon(const QString& skin, const QString& kind);

}
