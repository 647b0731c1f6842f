#pragma once

namespace morvel {

// Whether the inspector puts a picture and its text side by side, and how wide the text column is.
struct LibraryPreviewLayout {
    static constexpr double sideBySideFrom = 600.0;
    static constexpr double textShare = 0.34;
    static constexpr double textMinimum = 240.0;
    static constexpr double textMaximum = 460.0;

    static bool isSideBySide(double paneWidth, bool isImage);
    static double textColumnWidth(double paneWidth);
};

}
