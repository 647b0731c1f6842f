#pragma once
#include <array>
#include <vector>

namespace morvel {

// The forms a copy can become a clip as.
enum class KeptForm {
    svg,        // an SVG form that is UTF-8
    svgText,    // a plain text that is SVG markup
    files,      // a list of local files
    richText,   // RTF or HTML with a plain text that is not blank
    picture,    // a picture or a PDF
    plainText,  // a plain text that is not blank
};

// What a copy offers, as far as it has been read.
struct CopyFacts {
    bool svg = false;      // an SVG form, valid UTF-8
    bool svgText = false;  // the plain text, trimmed, is SVG markup
    bool files = false;    // a file list naming local files
    bool rich = false;     // an RTF or HTML form
    bool text = false;     // a plain text that is not blank
    bool picture = false;  // a picture or PDF form with bytes
};

// Which form of a copy the capture keeps: the reading asks for forms in this order, and the
// store is handed the first form the copy offers that it takes (a file list or a picture it
// cannot read falls through to the next).
struct KeptFormRule {
    static constexpr std::array<KeptForm, 6> preference{KeptForm::svg,      KeptForm::svgText, KeptForm::files,
                                                        KeptForm::richText, KeptForm::picture, KeptForm::plainText};
    // Whether the copy can be kept as `form`.
    static bool offers(KeptForm form, const CopyFacts& facts);
    // The forms the copy can be kept as, most preferred first.
    static std::vector<KeptForm> candidates(const CopyFacts& facts);
    // Whether the forms behind `form` are worth reading, given what was read before them: the rich
    // forms only beside a plain text that is not blank.
    static bool worthReading(KeptForm form, const CopyFacts& sofar);
};

}
