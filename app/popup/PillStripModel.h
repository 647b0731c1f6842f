#pragma once
#include <QAbstractListModel>
#include <QString>

#include "app/popup/KeyedListModel.h"

#include <string>
#include <vector>

namespace morvel {

// One keyed pill of the strip as drawn.
struct StripPill {
    std::string key;
    QString kind;  // "reminders", "category" or "pinboard"
    QString label;
    int count = 0;
    bool isOn = false;
    QString icon;  // symbol name, or empty
    QString dot;   // "orange", "red" or empty
    bool operator==(const StripPill&) const = default;
};

// The keyed pills of the strip (Reminders, categories, pinboards) in the order shown, as a list
// model keyed by strip key, so a pill keeps its identity while the pills are rearranged.
class PillStripModel final : public KeyedListModel<StripPill> {
    Q_OBJECT
public:
    using Pill = StripPill;

    enum Role { KeyRole = Qt::UserRole + 1, KindRole, LabelRole, CountRole, IsOnRole, IconRole, DotRole };

    explicit PillStripModel(QObject* parent = nullptr);

    void setPills(std::vector<Pill> pills);
    const std::vector<Pill>& pills() const { return rows_; }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

}
