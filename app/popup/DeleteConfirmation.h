#pragma once
#include <QString>

namespace morvel {

// What the warning says before clips are deleted, the popup's and the library's alike.
struct DeleteConfirmation {
    QString message;
    QString informative;
    // `count` clips, `onPinboards` of them on a pinboard.
    static DeleteConfirmation of(int count, int onPinboards);
};

}
