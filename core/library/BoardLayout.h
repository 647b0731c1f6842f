#pragma once
#include <optional>
#include <vector>

namespace morvel {

// Masonry arithmetic of the library's board: column count and width, card heights, card placement.
struct BoardLayout {
    static constexpr double minColumnWidth = 220.0;
    static constexpr double gap = 12.0;
    static constexpr int previewColumns = 2;
    static constexpr int maxColumns = 6;
    static constexpr double infoStripHeight = 26.0;

    // What a card shows, as far as its height depends on it.
    struct Kind {
        enum class Case { image, svg, text, icon, link, color, video, document };
        Case kind = Case::document;
        std::optional<double> aspect;  // image, svg: width / height
        int length = 0;                // text: characters
        int lines = 0;                 // text: lines

        static Kind image(std::optional<double> aspect) { return {Case::image, aspect, 0, 0}; }
        static Kind svg(std::optional<double> aspect) { return {Case::svg, aspect, 0, 0}; }
        static Kind text(int length, int lines) { return {Case::text, std::nullopt, length, lines}; }
        static Kind of(Case c) { return {c, std::nullopt, 0, 0}; }
        bool operator==(const Kind&) const = default;
    };

    static int columnCount(double width, bool previewOpen, double minColumn, double spacing);
    static double columnWidth(double total, int columns, double spacing);
    static double cardHeight(const Kind& kind, double width);
    static double textContent(int length, int lines, double width);
    // One list of card indices per column, top to bottom; shortest column first, lowest index on a tie.
    static std::vector<std::vector<int>> assign(const std::vector<double>& heights, int columns, double spacing);
};

}
