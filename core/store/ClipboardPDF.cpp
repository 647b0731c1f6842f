/*
 * Recognises PDF data and picks the scale its page is drawn at.
 */
#include "core/store/ClipboardPDF.h"

#include <algorithm>

namespace morvel {

double ClipboardPDF::renderScale(double pageWidth, double pageHeight)
{
    const double longer = std::max(pageWidth, pageHeight);
    // Negated so that a NaN length also gives 0.
    if (!(longer > 0)) {
        return 0;
    }
    // The cap takes over above 4096 points: a side of 8192 gets scale 1.
    return std::min(2.0, maxPixels / longer);
}

bool ClipboardPDF::hasSignature(std::string_view bytes)
{
    return bytes.substr(0, signatureWindow).find("%PDF-") != std::string_view::npos;
}

}
