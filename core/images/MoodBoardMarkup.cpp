/*
 * Builds a board's SVG by joining strings: imageElement and svgElement make the pieces, and
 * document wraps a body in the root element. Text arguments are inserted as they are, so they must
 * already be valid markup.
 */
#include "core/images/MoodBoardMarkup.h"

#include "core/base/CNumber.h"

namespace morvel {

namespace {

std::string frameAttributes(const Rect& frame)
{
    return " x=\"" + MoodBoardMarkup::number(frame.minX()) + "\" y=\"" + MoodBoardMarkup::number(frame.minY())
           + "\" width=\"" + MoodBoardMarkup::number(frame.width) + "\" height=\""
           + MoodBoardMarkup::number(frame.height) + "\"";
}

}

std::string MoodBoardMarkup::number(double value) { return CNumber::fixed(value, 1); }

std::string MoodBoardMarkup::imageElement(std::string_view pngBase64, const Rect& frame)
{
    // Written under both names, as SVG 1.1 readers know only xlink:href while SVG 2 prefers plain
    // href. The picture's data therefore appears twice.
    const std::string href = "\"data:image/png;base64," + std::string(pngBase64) + "\"";
    return "<image" + frameAttributes(frame) + " preserveAspectRatio=\"xMidYMid meet\" xlink:href=" + href
           + " href=" + href + "/>";
}

std::string MoodBoardMarkup::svgElement(std::string_view viewBox, std::string_view inner, const Rect& frame)
{
    return "<svg" + frameAttributes(frame) + " viewBox=\"" + std::string(viewBox)
           + "\" preserveAspectRatio=\"xMidYMid meet\">" + std::string(inner) + "</svg>";
}

std::string MoodBoardMarkup::document(double width, double height, std::string_view body)
{
    // The same rounded texts serve the size and the view box, so one unit in a frame is one unit
    // of the board.
    const std::string w = number(width);
    const std::string h = number(height);
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width=")" + w
           + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">" + std::string(body) + "</svg>";
}

}
