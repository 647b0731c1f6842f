#pragma once
#include <QByteArray>
#include <QImage>
#include <optional>
#include <string_view>

namespace morvel {

struct SVGRenderer {
    // After leading white space: starts with "<svg", or starts with "<?xml" and holds "<svg"
    // (case-sensitive). Reads only the text's first 16 KiB.
    static bool looksLikeSVG(std::string_view text);
    // The drawing scaled so its longer side is maxSide, aspect kept.
    static std::optional<QImage> render(const QByteArray& data, double maxSide);
};

}
