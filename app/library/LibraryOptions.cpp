/*
 * Holds the library's view settings in memory and keeps the defaults in step with them. The
 * constructor reads the stored values, with a fallback for what is missing or of the wrong type.
 * From then on a setter writes to the defaults first, and emits its signal after the member has
 * changed, if it did. The zoom steps go through setZoom(), and the menu's entries and QML's column
 * names end in the same toggle(). The list's layout is worked out on request from the columns, the
 * zoom and the least widths.
 */
#include "app/library/LibraryOptions.h"
#include "app/defaults/AppDefaults.h"
#include "core/library/LibraryColumnLayout.h"
#include "core/library/LibraryColumns.h"
#include "core/library/LibraryPreviewWidth.h"
#include "core/library/LibraryZoom.h"

#include <algorithm>

namespace morvel {

namespace {

QString text(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

std::optional<double> storedNumber(const AppDefaults& defaults, const char* key)
{
    const auto value = defaults.value(key);
    // A value of another type counts as missing, because get<double>() on a string, say, would
    // throw.
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

}

LibraryOptions::LibraryOptions(AppDefaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults)
{
    columns_ = LibraryColumns::visible(defaults_.stringList(columnsKey));
    zoom_ = LibraryZoom::clamped(storedNumber(defaults_, zoomKey).value_or(LibraryZoom::normal));
    // Kept as stored, since the limit depends on the room there is; shownPreviewWidth() applies
    // it, so a small window doesn't overwrite the chosen width.
    previewWidth_ = storedNumber(defaults_, previewWidthKey).value_or(360.0);
    const auto large = defaults_.value(largePreviewKey);
    largePreview_ = large && large->is_boolean() && large->get<bool>();
}

QStringList LibraryOptions::columnNames() const
{
    QStringList names;
    for (const LibraryColumn column : columns_)
        names << text(toString(column));
    return names;
}

void LibraryOptions::setZoom(double zoom)
{
    // Written before the comparison, so a stored zoom that was clamped on loading is replaced even
    // when the zoom in use stays the same.
    if (!defaults_.set(zoomKey, zoom))
        return;  // not a finite number
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    emit zoomChanged();
}

bool LibraryOptions::canGoBigger() const { return LibraryZoom::canGoBigger(zoom_); }
bool LibraryOptions::canGoSmaller() const { return LibraryZoom::canGoSmaller(zoom_); }
QString LibraryOptions::zoomLabel() const { return QString::fromStdString(LibraryZoom::label(zoom_)); }

double LibraryOptions::shownPreviewWidth(double width, double available) const
{
    return LibraryPreviewWidth::clamped(width, available);
}

void LibraryOptions::setPreviewWidth(double width)
{
    if (!defaults_.set(previewWidthKey, width) || width == previewWidth_)
        return;
    previewWidth_ = width;
    emit previewWidthChanged();
}

void LibraryOptions::setLargePreview(bool large)
{
    defaults_.set(largePreviewKey, large);
    if (large == largePreview_)
        return;
    largePreview_ = large;
    emit largePreviewChanged();
}

bool LibraryOptions::isShowing(const QString& column) const
{
    const auto found = libraryColumnFromString(column.toStdString());
    // A name that is no column gives false instead of an error.
    return found && std::find(columns_.begin(), columns_.end(), *found) != columns_.end();
}

QVariantMap LibraryOptions::columnLayout(double available) const
{
    const auto layout = LibraryColumnLayout::of(columns_, zoom_, available, least_);
    QVariantList columns;
    for (const auto& placed : layout.columns)
        columns << QVariantMap{{QStringLiteral("column"), text(toString(placed.column))},
                               {QStringLiteral("title"), text(title(placed.column))},
                               {QStringLiteral("x"), placed.x},
                               {QStringLiteral("width"), placed.width}};
    return {{QStringLiteral("columns"), columns},
            {QStringLiteral("rowWidth"), layout.rowWidth},
            {QStringLiteral("scrollsSideways"), layout.scrollsSideways}};
}

QVariantList LibraryOptions::optionalColumns() const
{
    QVariantList columns;
    // Goes through all columns and not just the shown ones, so an entry keeps its place when its
    // column is hidden.
    for (const LibraryColumn column : allLibraryColumns())
        if (!isRequired(column))
            columns << QVariantMap{{QStringLiteral("column"), text(toString(column))},
                                   {QStringLiteral("title"), text(title(column))}};
    return columns;
}

MenuSpec LibraryOptions::columnsMenu()
{
    MenuSpec menu;
    for (const LibraryColumn column : allLibraryColumns())
        if (!isRequired(column)) {
            // The entry calls back into this object, so it must not be triggered after the object
            // is gone. Its check mark is as of now: a menu built earlier doesn't follow a later
            // toggle.
            MenuEntry entry = MenuEntry::item(text(title(column)), QString(), [this, column] { toggle(column); });
            entry.checked = std::find(columns_.begin(), columns_.end(), column) != columns_.end();
            menu.push_back(std::move(entry));
        }
    return menu;
}

void LibraryOptions::toggle(const QString& column)
{
    if (const auto found = libraryColumnFromString(column.toStdString()))
        toggle(*found);
}

void LibraryOptions::toggle(LibraryColumn column)
{
    auto toggled = LibraryColumns::toggling(column, columns_);
    defaults_.set(columnsKey, LibraryColumns::saving(toggled));
    // Toggling a column that must stay gives back the same columns, so nothing is announced.
    if (toggled == columns_)
        return;
    columns_ = std::move(toggled);
    emit columnsChanged();
}

void LibraryOptions::bigger() { setZoom(LibraryZoom::bigger(zoom_)); }
void LibraryOptions::smaller() { setZoom(LibraryZoom::smaller(zoom_)); }
void LibraryOptions::actualSize() { setZoom(LibraryZoom::normal); }

}
