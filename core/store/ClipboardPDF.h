#pragma once
#include <cstddef>
#include <string_view>

namespace morvel {

// Constants of rendering a PDF clip's first page to a picture.
struct ClipboardPDF {
    static constexpr std::string_view pdfType = "com.adobe.pdf";
    static constexpr double maxPixels = 8192.0;
    // Where readers look for the "%PDF-" signature: the first bytes of a file.
    static constexpr std::size_t signatureWindow = 1024;

    // Whether the bytes (or a file's first signatureWindow bytes) can be a PDF: "%PDF-" within
    // that window. Other data is never handed to the PDF reader, which leaks on it.
    static bool hasSignature(std::string_view bytes);

    // Pixels per point: twice the page size unless the longer side would pass maxPixels.
    static double renderScale(double pageWidth, double pageHeight);
};

}
