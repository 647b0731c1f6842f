#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Uuid.h"

#include <QString>
#include <unordered_set>

namespace morvel {

// What the warning says before clips are deleted, the popup's and the library's alike.
struct DeleteConfirmation {
    QString message;
    QString informative;
    // `count` clips, `onPinboards` of them on a pinboard; counts grouped as the locale writes them.
    static DeleteConfirmation of(int count, int onPinboards);
    // The `chosen` clips of the history, counted in one walk of it.
    static DeleteConfirmation of(const ClipList& items, const std::unordered_set<Uuid, UuidHash>& chosen);
};

}
