#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace morvel {

// What QuickEditView.qml draws for one opening of quick edit: the text being edited, its count of
// user-perceived characters, and Copy and Cancel. Both end the editing (closeRequested); Copy
// hands the text to `copy` first. A view made `reading` waits for its text (the clipboard is being
// read): fill() brings it, unless the user typed meanwhile, which ends the wait; Copy waits too.
// Main thread.
class QuickEditView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY textChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY textChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)
public:
    enum class Start { withText, reading };

    QuickEditView(const QString& text, std::function<void(const QString&)> copy, QObject* parent = nullptr);
    QuickEditView(Start start, const QString& text, std::function<void(const QString&)> copy,
                  QObject* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    int characterCount() const { return characterCount_; }
    QString countText() const;
    bool reading() const { return reading_; }
    // The text a reading view waited for; nothing once it has one or the user typed.
    void fill(const QString& text);

    // Ctrl+Return or the Copy button.
    Q_INVOKABLE void copy();
    // Escape or the Cancel button: nothing is written.
    Q_INVOKABLE void cancel() { emit closeRequested(); }

signals:
    void textChanged();
    void closeRequested();
    // The text came: the editor takes it.
    void filled();
    void readingChanged();

private:
    QString text_;
    int characterCount_ = 0;
    bool reading_ = false;
    std::function<void(const QString&)> copy_;
};

}
