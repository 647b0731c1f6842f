/*
 * Serves the strip's keyed pills to QML: setPills hands over a whole new list, and data and
 * roleNames let delegates read each pill's fields by name.
 */
#include "app/popup/PillStripModel.h"

namespace morvel {

PillStripModel::PillStripModel(QObject* parent) : KeyedListModel(parent) {}

void PillStripModel::setPills(std::vector<Pill> pills)
{
    replaceRows<std::string, std::hash<std::string>>(
        std::move(pills), [](const Pill& pill) { return pill.key; }, false);
}

QVariant PillStripModel::data(const QModelIndex& index, int role) const
{
    // An invalid index, or a row past the end, gives an empty QVariant; the check must come before
    // rows_ is indexed.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Pill& pill = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case KeyRole:
        return QString::fromStdString(pill.key);
    case KindRole:
        return pill.kind;
    case LabelRole:
        return pill.label;
    case CountRole:
        return pill.count;
    case IsOnRole:
        return pill.isOn;
    case IconRole:
        return pill.icon;
    case DotRole:
        return pill.dot;
    default:
        return {};
    }
}

QHash<int, QByteArray> PillStripModel::roleNames() const
{
    // A new role needs a name here and a case in data.
    return {{KeyRole, "key"},   {KindRole, "kind"}, {LabelRole, "label"}, {CountRole, "count"},
            {IsOnRole, "isOn"}, {IconRole, "icon"}, {DotRole, "dot"}};
}

}
