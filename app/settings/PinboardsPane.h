#pragma once
#include "app/settings/SettingsServices.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace morvel {

// The Pinboards pane: the store's pinboards in order with their clip counts; adding one, renaming
// one in place, reordering by dragging and deleting after a question. Every change goes through
// the clip store; the typing and the row being edited are the pane's own.
class PinboardsPane final : public QObject {
    Q_OBJECT
    // [{name, count}] in the store's order. Only a change of the store's boards or clips changes it,
    // so that typing leaves the rows (and the name being typed in one) as they are.
    Q_PROPERTY(QVariantList boards READ boards NOTIFY boardsChanged)
    Q_PROPERTY(bool adding READ adding WRITE setAdding NOTIFY editingChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY editingChanged)
    Q_PROPERTY(QString editingBoard READ editingBoard NOTIFY editingChanged)
    Q_PROPERTY(QString editingName READ editingName WRITE setEditingName NOTIFY editingChanged)

public:
    PinboardsPane(const SettingsServices& services, QObject* parent = nullptr);

    QVariantList boards() const;
    bool adding() const { return adding_; }
    void setAdding(bool value);
    QString newName() const { return newName_; }
    void setNewName(const QString& value);
    QString editingBoard() const { return editingBoard_.value_or(QString()); }
    QString editingName() const { return editingName_; }
    void setEditingName(const QString& value);

    Q_INVOKABLE void commitNewPinboard();
    Q_INVOKABLE void startRename(const QString& name);
    Q_INVOKABLE void commitRename(const QString& old);
    Q_INVOKABLE void cancelRename();
    // Moves `dropped` directly before `target`; true when the new order went to the store.
    Q_INVOKABLE bool handleDrop(const QString& dropped, const QString& target);
    Q_INVOKABLE void deletePinboard(const QString& name);

    // The order after dropping `dropped` onto `target`, or nothing when the drop names no move.
    static std::optional<std::vector<std::string>> droppedOrder(const std::vector<std::string>& boards,
                                                                const std::string& dropped, const std::string& target);

signals:
    void boardsChanged();
    void editingChanged();
    // The disk usage should be measured again (a delete question closed).
    void historyChanged();

private:
    SettingsServices services_;
    bool adding_ = false;
    QString newName_;
    std::optional<QString> editingBoard_;
    QString editingName_;
};

}
