/*
 * Matches clips against the sidebar's choice and names the window after it, where `kind` decides
 * whether `category` or `name` is read.
 */
#include "app/library/LibraryFilter.h"
#include "app/cards/faces/CardLabels.h"

namespace morvel {

bool LibraryFilter::shows(const ClipItem& item) const
{
    switch (kind) {
    case Kind::all:
        return true;
    case Kind::category:
        return item.category == category;
    case Kind::pinboard:
        // A clip on no pinboard fails the first test, so it doesn't match even an empty `name`.
        return item.details().pinboardName && *item.details().pinboardName == name;
    case Kind::source:
        return item.details().sourceApp && *item.details().sourceApp == name;
    }
    return false;
}

QString LibraryFilter::title() const
{
    switch (kind) {
    case Kind::all:
        return QStringLiteral("All Clips");
    case Kind::category:
        return CardLabels::categoryTitle(category);
    case Kind::pinboard:
    case Kind::source:
        return QString::fromStdString(name);
    }
    return {};
}

}
