#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace morvel {

// What QuickEditView.qml draws for one opening of quick edit: the text being edited, its count of
// user-perceived characters, and Copy and Cancel. Both end the editing (closeRequested); Copy
// hands the text to `copy` first. Main thread.
class QuickEditView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY textChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY textChanged)
public:
    QuickEditView(const QString& text, std::function<void(const QString&)> copy, QObject* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    int characterCount() const { return characterCount_; }
    QString countText() const;

    // Ctrl+Return or the Copy button.
    Q_INVOKABLE void copy();
    // Escape or the Cancel button: nothing is written.
    Q_INVOKABLE void cancel() { emit closeRequested(); }

signals:
    void textChanged();
    void closeRequested();

private:
    QString text_;
    int characterCount_ = 0;
    std::function<void(const QString&)> copy_;
};

}
