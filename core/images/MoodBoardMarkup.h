#pragma once
#include "core/base/Geometry.h"

#include <string>
#include <string_view>

namespace morvel {

// The SVG text of a mood board, one line without white space between elements. Every number is
// written with one digit after a point, whatever the locale ("140.0").
struct MoodBoardMarkup {
    static std::string number(double value);
    // An image element showing PNG bytes given in base64 (no line breaks) in `frame`.
    static std::string imageElement(std::string_view pngBase64, const Rect& frame);
    // A nested svg element with the drawing's own view box and markup, in `frame`.
    static std::string svgElement(std::string_view viewBox, std::string_view inner, const Rect& frame);
    // The root element of a board of width × height holding `body`.
    static std::string document(double width, double height, std::string_view body);
};

}
