#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/popup/PopupServices.h"

namespace morvel {

class PopupSearch;
class PopupTransition;

// The chip at the end of the category strip that makes a pinboard: a click opens a name field,
// Return creates the pinboard (or finds the one of that name) and selects it, Escape or losing
// the keyboard closes the field. NewPinboardChip.qml draws it. Main thread only.
class NewPinboardModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the popup view")
    Q_PROPERTY(bool adding READ adding NOTIFY addingChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)

public:
    NewPinboardModel(const PopupServices& services, PopupTransition& transition, PopupSearch& search,
                     QObject* parent = nullptr);

    bool adding() const { return adding_; }
    const QString& name() const { return name_; }
    void setName(const QString& name);
    bool focused() const { return focused_; }
    void setFocused(bool focused);
    // The field closed and emptied, as the popup opens afresh.
    void reset();

    Q_INVOKABLE void start();
    Q_INVOKABLE void commit();
    Q_INVOKABLE void cancel();

signals:
    void addingChanged();
    void nameChanged();
    void focusedChanged();

private:
    void setAdding(bool adding);
    // The field goes and the search field takes the keyboard again.
    void close();

    const PopupServices& services_;
    PopupTransition& transition_;
    PopupSearch& search_;
    bool adding_ = false;
    QString name_;
    bool focused_ = false;
};

}
