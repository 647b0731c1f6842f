#include "app/popup/DeleteConfirmation.h"

namespace morvel {

DeleteConfirmation DeleteConfirmation::of(int count, int onPinboards)
{
    DeleteConfirmation texts;
    texts.message = count == 1 ? QStringLiteral("Delete this clip?") : QStringLiteral("Delete %1 clips?").arg(count);
    texts.informative = QStringLiteral("This can't be undone.");
    if (onPinboards > 0)
        texts.informative = (onPinboards == 1 ? QStringLiteral("One is") : QStringLiteral("%1 are").arg(onPinboards))
                            + QStringLiteral(" on a pinboard. This can't be undone.");
    return texts;
}

}
