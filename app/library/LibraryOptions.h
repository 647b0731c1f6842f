#pragma once
#include "app/popup/MenuEntry.h"
#include "core/library/LibraryColumn.h"
#include "core/library/LibraryColumnWidths.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace morvel {

class AppDefaults;

// How the user likes to look at the library: the list's columns, the zoom, the preview's width and
// whether the preview fills the window. Read from the defaults once, written back on every change.
// Main thread only.
class LibraryOptions final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library")
    Q_PROPERTY(QStringList columns READ columnNames NOTIFY columnsChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(bool canGoBigger READ canGoBigger NOTIFY zoomChanged)
    Q_PROPERTY(bool canGoSmaller READ canGoSmaller NOTIFY zoomChanged)
    Q_PROPERTY(QString zoomLabel READ zoomLabel NOTIFY zoomChanged)
    Q_PROPERTY(double previewWidth READ previewWidth WRITE setPreviewWidth NOTIFY previewWidthChanged)
    Q_PROPERTY(bool largePreview READ largePreview WRITE setLargePreview NOTIFY largePreviewChanged)

public:
    static constexpr const char* columnsKey = "morvel.library.columns";
    static constexpr const char* zoomKey = "morvel.library.zoom";
    static constexpr const char* previewWidthKey = "morvel.library.previewWidth";
    static constexpr const char* largePreviewKey = "morvel.library.largePreview";

    explicit LibraryOptions(AppDefaults& defaults, QObject* parent = nullptr);

    const std::vector<LibraryColumn>& columns() const { return columns_; }
    QStringList columnNames() const;
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    bool canGoBigger() const;
    bool canGoSmaller() const;
    QString zoomLabel() const;
    double previewWidth() const { return previewWidth_; }
    void setPreviewWidth(double width);
    bool largePreview() const { return largePreview_; }
    void setLargePreview(bool large);

    Q_INVOKABLE bool isShowing(const QString& column) const;
    // The fixed columns whose texts need more than their base widths here.
    void setLeastWidths(LibraryColumnWidths::Least least) { least_ = std::move(least); }
    // Where the list's columns sit in a list `available` wide: { columns: [{ column, title, x,
    // width }], rowWidth, scrollsSideways }, the same for the header and every row.
    Q_INVOKABLE QVariantMap columnLayout(double available) const;
    // Every column the user can show or hide: [{ column, title }].
    Q_INVOKABLE QVariantList optionalColumns() const;
    // The list header's menu: a checked entry per column the user can show or hide, each toggling it.
    MenuSpec columnsMenu();
    // Shows or hides one column; the clip column always stays (and the columns are written anyway).
    Q_INVOKABLE void toggle(const QString& column);
    void toggle(LibraryColumn column);
    // The preview pane's width on screen for a stored or dragged width, in a detail column of
    // `available` points.
    Q_INVOKABLE double shownPreviewWidth(double width, double available) const;
    Q_INVOKABLE void bigger();
    Q_INVOKABLE void smaller();
    Q_INVOKABLE void actualSize();

signals:
    void columnsChanged();
    void zoomChanged();
    void previewWidthChanged();
    void largePreviewChanged();

private:
    AppDefaults& defaults_;
    std::vector<LibraryColumn> columns_;
    double zoom_ = 1.0;
    double previewWidth_ = 360;
    bool largePreview_ = false;
    LibraryColumnWidths::Least least_;
};

}
