/*
 * Walks the column table to compare two clips' details: one present on a single side makes them
 * differ, even when it is empty, and the reminder, which is no text column, is compared last.
 */
#include "app/store/ClipDetails.h"

#include "app/store/ClipColumns.h"
#include "core/store/CanonicalEquality.h"

namespace morvel {

bool ClipDetails::canonicallyEqual(const ClipDetails& a, const ClipDetails& b)
{
    for (const ClipColumn& column : kClipColumns) {
        if (!column.detail)
            continue;
        const auto& x = a.*column.detail;
        const auto& y = b.*column.detail;
        if (x.has_value() != y.has_value())
            return false;
        if (!x)
            continue;
        // Bytes compare as bytes.
        if (column.storage == ClipColumn::Storage::blob ? *x != *y : !morvel::canonicallyEqual(*x, *y))
            return false;
    }
    return a.reminder == b.reminder;
}

}
