/*
 * Words the warning shown before a deletion; the overload given the history derives the two
 * numbers and leaves the wording to the other.
 */
#include "app/popup/DeleteConfirmation.h"

#include <QLocale>

namespace morvel {

DeleteConfirmation DeleteConfirmation::of(int count, int onPinboards)
{
    const QLocale locale;
    DeleteConfirmation texts;
    texts.message = count == 1 ? QStringLiteral("Delete this clip?")
                               : QStringLiteral("Delete %1 clips?").arg(locale.toString(count));
    texts.informative = QStringLiteral("This can't be undone.");
    if (onPinboards > 0)
        texts.informative =
            (onPinboards == 1 ? QStringLiteral("One is") : QStringLiteral("%1 are").arg(locale.toString(onPinboards)))
            + QStringLiteral(" on a pinboard. This can't be undone.");
    return texts;
}

DeleteConfirmation DeleteConfirmation::of(const ClipList& items, const std::unordered_set<Uuid, UuidHash>& chosen)
{
    int onPinboards = 0;
    for (const ClipItem& item : items)
        if (item.details().pinboardName && chosen.contains(item.id))
            ++onPinboards;
    // Every chosen id counts here, even one `items` does not hold: 3 chosen, 2 found, 1 of them on
    // a pinboard gives of(3, 1).
    return of(static_cast<int>(chosen.size()), onPinboards);
}

}
