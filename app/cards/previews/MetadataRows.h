#pragma once
#include "app/cards/faces/CardLabels.h"
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"

#include <QString>
#include <vector>

namespace morvel {

// The rows of the inspector's details list for one clip, in order: the editable note and tags,
// then the read-only rows the clip has a value for. A present but empty text still makes its row;
// an absent value, or a measure the store cannot give, leaves its row out.
struct MetadataRows {
    struct Row {
        QString label;
        QString value;  // the field's text for editable rows
        bool editable = false;
        QString placeholder;  // editable rows
        QString below;        // editable rows: read-only text under the field
        bool operator==(const Row&) const = default;
    };

    static std::vector<Row> build(const ClipItem& item, bool isHidden, const CardLabels::Measures& measures,
                                  const Calendar& calendar, const std::string& locale);
};

}
