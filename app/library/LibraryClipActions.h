#pragma once
#include "app/popup/MenuEntry.h"
#include "app/popup/PopupServices.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace morvel {

class LibraryController;

// What the library does to one clip, from its menu, its hover buttons and the inspector's row:
// copy, paste into the window the user came from, pinboards, the link, the words of a picture,
// the cut-out, note, tag, reminder, sensitivity and delete; and the list header's columns menu,
// shown as the clip menus are. The prompts and writes are the
// popup's (ClipCommands); deleting goes through the library, without asking. Each command acts
// on the clip as it was when the menu or button was made. Main thread only.
class LibraryClipActions final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library window")
public:
    LibraryClipActions(PopupServices services, LibraryController& library,
                       std::function<void(const ClipItem&)> pasteAndClose, QObject* parent = nullptr);

    // The clip menu (a right click on a card or a row).
    MenuSpec menu(const ClipItem& item);
    // The inspector's pinboard menu.
    MenuSpec pinboardMenu(const ClipItem& item);

    void copy(const ClipItem& item);

    // By clip id, for QML; an id the store no longer has does nothing.
    Q_INVOKABLE void copy(const QString& id);
    Q_INVOKABLE void paste(const QString& id);
    Q_INVOKABLE void openLink(const QString& id);
    Q_INVOKABLE void copyText(const QString& id);
    Q_INVOKABLE void removeBackground(const QString& id);
    Q_INVOKABLE void editTag(const QString& id);
    Q_INVOKABLE void remove(const QString& id);
    // Words a card read from its picture, as plain text.
    Q_INVOKABLE void copyPlainText(const QString& text);
    // Menus at a point of the screen.
    Q_INVOKABLE void showMenu(const QString& id, QPointF globalPosition);
    Q_INVOKABLE void showPinboardMenu(const QString& id, QPointF globalPosition);
    // The list header's menu of the columns shown, through the same presenter.
    Q_INVOKABLE void showColumnsMenu(QPointF globalPosition);

private:
    PopupServices services_;
    LibraryController& library_;
    std::function<void(const ClipItem&)> pasteAndClose_;
};

}
