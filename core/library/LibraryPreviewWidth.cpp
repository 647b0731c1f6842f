/*
 * Limits the pane's width; with 500 available only 220 remains beside the list, so the pane's
 * minimum of 300 wins.
 */
#include "core/library/LibraryPreviewWidth.h"

#include <algorithm>

namespace morvel {

double LibraryPreviewWidth::clamped(double width, double available)
{
    return std::min(std::max(width, minimum), std::max(available - listMinimum, minimum));
}

}
