#pragma once
#include <string_view>

namespace morvel {

// Constants of rendering a PDF clip's first page to a picture.
struct ClipboardPDF {
    static constexpr std::string_view pdfType = "com.adobe.pdf";
    static constexpr double maxPixels = 8192.0;

    // Pixels per point: twice the page size unless the longer side would pass maxPixels.
    static double renderScale(double pageWidth, double pageHeight);
};

}
