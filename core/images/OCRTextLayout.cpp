/*
 * Rebuilds reading order from the boxes alone. assemble drops blank fragments, takes a typical
 * height, groups the rest into lines from the top down and renders each line from left to right.
 * Lines hold pointers to the caller's fragments, not copies. Since y grows upwards, a line's top
 * is its largest y. plainText works separately on finished text and takes the heading marks off
 * again.
 */
#include "core/images/OCRTextLayout.h"

#include "core/base/UnicodeText.h"

#include <algorithm>
#include <limits>

namespace morvel {

namespace {

using Fragment = OCRTextLayout::Fragment;
using Line = std::vector<const Fragment*>;

// The edges of a box, flipped first where the width or height is negative.
struct Edges {
    explicit Edges(const OCRTextLayout::Box& box)
        : minX(std::min(box.x, box.x + box.width))
        , maxX(std::max(box.x, box.x + box.width))
        , minY(std::min(box.y, box.y + box.height))
        , maxY(std::max(box.y, box.y + box.height))
    {
    }
    double height() const { return maxY - minY; }
    double midY() const { return (minY + maxY) / 2; }
    double minX, maxX, minY, maxY;
};

double lineTop(const Line& line)
{
    double top = -std::numeric_limits<double>::infinity();
    for (const Fragment* f : line)
        top = std::max(top, Edges(f->box).maxY);
    return top;
}

double lineBottom(const Line& line)
{
    double bottom = std::numeric_limits<double>::infinity();
    for (const Fragment* f : line)
        bottom = std::min(bottom, Edges(f->box).minY);
    return bottom;
}

// Measures the overlap against the smaller height, so a small piece beside a tall one can still
// join. A box from 0.50 to 0.54 against a line from 0.51 to 0.60 overlaps by 0.03 of 0.04, a share
// of 0.75, and joins. The line's span covers all its pieces, so it can grow with each one.
bool sharesLine(const Line& line, const Edges& box)
{
    if (line.empty())
        return false;
    const double top = lineTop(line);
    const double bottom = lineBottom(line);
    const double overlap = std::min(box.maxY, top) - std::max(box.minY, bottom);
    if (!(overlap > 0))
        return false;
    const double reference = std::min(box.height(), top - bottom);
    if (!(reference > 0))
        return false;
    return overlap / reference >= OCRTextLayout::lineOverlapShare;
}

// Top of the image first; only the line started last is ever joined.
std::vector<Line> groupIntoLines(const std::vector<const Fragment*>& fragments)
{
    std::vector<const Fragment*> sorted = fragments;
    // Joining only the last line works because the pieces arrive in order of height. Equal middles
    // keep their input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Fragment* a, const Fragment* b) { return Edges(a->box).midY() > Edges(b->box).midY(); });
    std::vector<Line> lines;
    for (const Fragment* f : sorted) {
        if (!lines.empty() && sharesLine(lines.back(), Edges(f->box)))
            lines.back().push_back(f);
        else
            lines.push_back({f});
    }
    return lines;
}

std::string headingPrefix(const Line& line, double bodyHeight)
{
    if (!(bodyHeight > 0) || line.empty())
        return "";
    double tallest = 0;
    for (const Fragment* f : line)
        tallest = std::max(tallest, Edges(f->box).height());
    // The tallest piece decides for the whole line. With a body height of 0.02, a piece 0.03 high
    // gives 1.5 and so "## ". The levels must be tested from the largest ratio down.
    const double ratio = tallest / bodyHeight;
    if (ratio >= OCRTextLayout::headingRatioLevel1)
        return "# ";
    if (ratio >= OCRTextLayout::headingRatioLevel2)
        return "## ";
    if (ratio >= OCRTextLayout::headingRatioLevel3)
        return "### ";
    return "";
}

// Takes the line by value, so sorting leaves the caller's line as it was.
std::string renderLine(Line line)
{
    std::stable_sort(line.begin(), line.end(),
                     [](const Fragment* a, const Fragment* b) { return Edges(a->box).minX < Edges(b->box).minX; });
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0) {
            // Negative when the pieces overlap, which still gives one space.
            const double gap = Edges(line[i]->box).minX - Edges(line[i - 1]->box).maxX;
            text += gap >= OCRTextLayout::columnGap ? "    " : " ";
        }
        text += line[i]->text;
    }
    return text;
}

}

std::string OCRTextLayout::assemble(const std::vector<Fragment>& fragments)
{
    std::vector<const Fragment*> kept;
    // Bound by reference because the address is kept; a copy would be gone after each round.
    for (const Fragment& f : fragments)
        if (!UnicodeText::trimmed(f.text, TrimSet::spacesAndTabs).empty())
            kept.push_back(&f);
    if (kept.empty())
        return "";

    std::vector<double> heights;
    for (const Fragment* f : kept)
        heights.push_back(Edges(f->box).height());
    std::sort(heights.begin(), heights.end());
    // The lower median: of four heights it takes the second smallest, so a few tall headings do
    // not raise the body height.
    const double bodyHeight = heights[(heights.size() - 1) / 2];

    std::string text;
    const std::vector<Line> lines = groupIntoLines(kept);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += '\n';
            // From the upper line's bottom to the lower line's top. With a body height of 0.02, a
            // blank line needs a gap above 0.03.
            const double gap = lineBottom(lines[i - 1]) - lineTop(lines[i]);
            if (bodyHeight > 0 && paragraphGapFactor * bodyHeight < gap)
                text += '\n';
        }
        text += headingPrefix(lines[i], bodyHeight) + renderLine(lines[i]);
    }
    return text;
}

std::string OCRTextLayout::plainText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        // A line feed right after a carriage return is half of one CR LF character: no split.
        std::size_t end = text.find('\n', start);
        while (end != std::string_view::npos && end > 0 && text[end - 1] == '\r')
            end = text.find('\n', end + 1);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t marks = line.find_first_not_of('#');
        // An empty line or one of only "#" gives npos, which fails marks <= 3 before line[marks]
        // is read. "#tag" and "#### x" stay as they are.
        if (marks >= 1 && marks <= 3 && line[marks] == ' ')
            result += line.substr(marks + 1);
        else
            result += line;
        // Tested after the line is added, so a final line feed leads to one more, empty round and
        // is kept.
        if (end == std::string_view::npos)
            break;
        result += '\n';
        start = end + 1;
    }
    return result;
}

}
