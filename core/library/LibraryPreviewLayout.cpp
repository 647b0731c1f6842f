/*
 * Decides the inspector's arrangement from the pane's width.
 */
#include "core/library/LibraryPreviewLayout.h"

#include <algorithm>

namespace morvel {

bool LibraryPreviewLayout::isSideBySide(double paneWidth, bool isImage)
{
    return isImage && paneWidth >= sideBySideFrom;
}

double LibraryPreviewLayout::textColumnWidth(double paneWidth)
{
    // A pane of 600 gives 204, raised to 240; one of 1000 gives 340.
    return std::clamp(textShare * paneWidth, textMinimum, textMaximum);
}

}
