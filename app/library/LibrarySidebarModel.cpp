/*
 * Turns the counts into a flat list of rows and serves it to the views through Qt's model
 * interface. A rebuild brings the counts up to date, makes a complete new list and compares it
 * with the one shown: if the rows themselves are the same, only the changed numbers and icons are
 * announced, otherwise the model is reset. The chosen filter is kept apart from the rows, so it
 * outlasts a rebuild and a clear, and is matched to a row whenever one is asked for.
 */
#include "app/library/LibrarySidebarModel.h"
#include "app/cards/faces/CardLabels.h"

#include <algorithm>

namespace morvel {

void LibrarySidebarModel::rebuild(const ClipList& items, const ListJournal& journal,
                                  const std::vector<std::string>& pinboards)
{
    counts_.follow(items, journal);
    // Built aside, so the views keep reading the old rows until the comparison below decides how
    // to replace them.
    std::vector<Row> rows;
    const auto add = [&rows](LibraryFilter filter, QString section, QString title, QString symbol, int count,
                             std::optional<std::string> appID = std::nullopt) {
        rows.push_back({std::move(filter), std::move(section), std::move(title), std::move(symbol), count,
                        std::move(appID), false});
    };
    add(LibraryFilter::all(), QString(), CardLabels::categoryTitle(ClipCategory::all),
        CardLabels::categorySymbol(ClipCategory::all), counts_.total());
    for (const ClipCategory category :
         {ClipCategory::link, ClipCategory::color, ClipCategory::image, ClipCategory::svg, ClipCategory::icon,
          ClipCategory::video, ClipCategory::file, ClipCategory::text})
        if (const int count = counts_.category(category); count > 0)
            add(LibraryFilter::of(category), QStringLiteral("Types"), CardLabels::categoryTitle(category),
                CardLabels::categorySymbol(category), count);
    // One row means that only "All" was added and no category holds a clip. The heading carries
    // the filter of "All" as a filler, which is why data() and chosenRow() leave headings out when
    // they look for the chosen row.
    if (rows.size() == 1) {
        add(LibraryFilter::all(), QStringLiteral("Types"), QString(), QString(), 0);
        rows.back().heading = true;
    }
    for (const std::string& name : pinboards)
        add(LibraryFilter::pinboard(name), QStringLiteral("Pinboards"), QString::fromStdString(name),
            QStringLiteral("pin.fill"), counts_.pinboard(name));
    for (const auto& [name, source] : counts_.sources())
        add(LibraryFilter::source(name), QStringLiteral("Sources"), QString::fromStdString(name), QStringLiteral("app"),
            source.count, source.appID);
    // Count and program are left out: they may differ and still be updated in place, which spares
    // the views a reset.
    const auto alike = [](const Row& a, const Row& b) {
        return a.filter == b.filter && a.section == b.section && a.title == b.title && a.symbol == b.symbol
               && a.heading == b.heading;
    };
    // This form of std::equal also compares the lengths, so past this point both lists can be read
    // with the same index.
    if (!std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(), alike)) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].count == rows_[i].count && rows[i].appID == rows_[i].appID)
            continue;
        rows_[i] = std::move(rows[i]);
        emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)), {CountRole, IconRole});
    }
}

void LibrarySidebarModel::clear()
{
    beginResetModel();
    rows_.clear();
    counts_.clear();
    endResetModel();
}

void LibrarySidebarModel::setChosen(const LibraryFilter& filter)
{
    chosen_ = filter;
    // Without rows the last index would be -1, which names no row. The whole range is told, since
    // both the old and the new choice must redraw.
    if (!rows_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {ChosenRole});
}

int LibrarySidebarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LibrarySidebarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case SectionRole:
        return row.section;
    case TitleRole:
        return row.title;
    case SymbolRole:
        return row.symbol;
    case IconRole:
        // The callback may be unset, and a row without a program has no icon either; both give an
        // empty string.
        return appIcon && row.appID ? appIcon(*row.appID) : QString();
    case HeadingRole:
        return row.heading;
    case CountRole:
        return QString::number(row.count);
    case ChosenRole:
        return !row.heading && row.filter == chosen_;
    default:
        return {};
    }
}

int LibrarySidebarModel::chosenRow() const
{
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [this](const Row& row) { return !row.heading && row.filter == chosen_; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

QHash<int, QByteArray> LibrarySidebarModel::roleNames() const
{
    return {{SectionRole, "section"}, {TitleRole, "title"}, {SymbolRole, "symbol"}, {IconRole, "icon"},
            {HeadingRole, "heading"}, {CountRole, "count"}, {ChosenRole, "chosen"}};
}

}
