#pragma once
#include "app/cards/faces/ClipValue.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <string>

namespace morvel {

class ClipboardStore;
class LibraryController;

// The inspector of the selected clip without its drawing: the clip as the store has it now,
// whether a sensitive clip's content is revealed, which preview and which action buttons it
// shows, and the layout by width. Showing a colour or a link asks the store once for its name or
// its page preview. Main thread only.
class LibraryInspector final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library window")
    Q_PROPERTY(QVariant item READ item NOTIFY itemChanged)
    Q_PROPERTY(QString clipId READ clipId NOTIFY itemChanged)
    Q_PROPERTY(bool revealed READ revealed WRITE setRevealed NOTIFY itemChanged)
    Q_PROPERTY(bool isHidden READ isHidden NOTIFY itemChanged)
    Q_PROPERTY(bool isEditableText READ isEditableText NOTIFY itemChanged)
    Q_PROPERTY(bool isPicture READ isPicture NOTIFY itemChanged)
    // "editor", "picture" or "preview".
    Q_PROPERTY(QString previewKind READ previewKind NOTIFY itemChanged)
    Q_PROPERTY(QString pictureSource READ pictureSource NOTIFY itemChanged)
    // The action row.
    Q_PROPERTY(bool showsOpen READ showsOpen NOTIFY itemChanged)
    Q_PROPERTY(bool showsTag READ showsTag NOTIFY itemChanged)
    Q_PROPERTY(QString tagTitle READ tagTitle NOTIFY itemChanged)
    Q_PROPERTY(QString tagHelp READ tagHelp NOTIFY itemChanged)
    Q_PROPERTY(QString pinSymbol READ pinSymbol NOTIFY itemChanged)
    Q_PROPERTY(QString pinHelp READ pinHelp NOTIFY itemChanged)
    // The layout for the width the view has.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool sideBySide READ sideBySide NOTIFY layoutChanged)
    Q_PROPERTY(double textColumnWidth READ textColumnWidth NOTIFY layoutChanged)

public:
    static constexpr double minimumWidth = 280.0;

    // Whether a picture's file can be read (its header gives a size).
    using PictureReadable = std::function<bool(const std::string& filename)>;

    LibraryInspector(LibraryController& library, ClipboardStore& store, PictureReadable pictureReadable,
                     QObject* parent = nullptr);

    const ClipItem* clip() const { return clip_.item(); }
    QVariant item() const;
    QString clipId() const { return clip_.id(); }
    bool revealed() const { return revealed_; }
    void setRevealed(bool revealed);
    bool isHidden() const;
    bool isEditableText() const;
    bool isPicture() const;
    QString previewKind() const;
    QString pictureSource() const;
    bool showsOpen() const;
    bool showsTag() const;
    QString tagTitle() const;
    QString tagHelp() const;
    QString pinSymbol() const;
    QString pinHelp() const;

    double width() const { return width_; }
    void setWidth(double width);
    bool sideBySide() const;
    double textColumnWidth() const;

signals:
    void itemChanged();
    void layoutChanged();

private:
    void follow();

    LibraryController& library_;
    ClipboardStore& store_;
    PictureReadable pictureReadable_;
    ClipValue clip_;
    bool revealed_ = false;
    double width_ = minimumWidth;
};

}
