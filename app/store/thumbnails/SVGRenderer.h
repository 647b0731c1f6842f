#pragma once
#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <optional>
#include <string_view>

namespace morvel {

struct SVGRenderer {
    // Tuning: how much of a text's start looksLikeSVG reads. It is asked at every card build on the
    // main thread, and a clip may be megabytes of XML. Before the root come the declaration, perhaps
    // a doctype and comments (a licence or an editor's note, rarely more than a few KiB).
    static constexpr std::size_t svgRootWithin = 16 * 1024;
    // After leading white space: starts with "<svg", or starts with "<?xml" and holds "<svg"
    // (case-sensitive). Reads only the text's first 16 KiB.
    static bool looksLikeSVG(std::string_view text);
    // The drawing scaled so its longer side is maxSide, aspect kept.
    static std::optional<QImage> render(const QByteArray& data, double maxSide);
};

}
