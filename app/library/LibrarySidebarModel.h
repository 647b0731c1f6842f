#pragma once
#include "app/library/LibraryFilter.h"
#include "app/library/LibrarySidebarCounts.h"
#include "app/store/ClipItem.h"

#include <QAbstractListModel>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// The library's sidebar: "All", then the store's categories ("Types", a heading even when the
// store has none), pinboards and source programs, each with the number of clips of the whole store
// it holds. A source shows the icon of the program its newest clip came from, when it has one.
class LibrarySidebarModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SectionRole = Qt::UserRole + 1, TitleRole, SymbolRole, IconRole, CountRole, ChosenRole, HeadingRole };
    struct Row {
        LibraryFilter filter;
        QString section;
        QString title;
        QString symbol;
        int count = 0;
        std::optional<std::string> appID;  // a source's program
        bool heading = false;              // only its section's title, nothing to choose
    };

    using QAbstractListModel::QAbstractListModel;
    // The image source of a program's icon by its desktop-file id; empty when it has none.
    std::function<QString(const std::string& appID)> appIcon;

    // The rows of the clips as of the journal's last change, counted by the clips it changed since
    // the last rows when it tells them; `pinboards` in the store's order. Rows alike but for their
    // counts and icons are told as changed.
    void rebuild(const ClipList& items, const ListJournal& journal, const std::vector<std::string>& pinboards);
    void clear();
    void setChosen(const LibraryFilter& filter);
    const std::vector<Row>& rows() const { return rows_; }
    // The chosen filter's row, or -1.
    Q_INVOKABLE int chosenRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> rows_;
    LibraryFilter chosen_;
    LibrarySidebarCounts counts_;
};

}
