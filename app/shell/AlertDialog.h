#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace morvel {

// A modal alert: a bold message, an informative text, an optional accessory widget and check box,
// and its buttons in order (the first answers Return, one named "Cancel" answers Escape). Every
// text is shown as plain text. exec() returns 1000 for the first button, 1001 for the second, ...
class AlertDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int firstButton = 1000;

    explicit AlertDialog(QWidget* parent = nullptr);

    void setMessageText(const QString& text);
    void setInformativeText(const QString& text);
    void setWarningStyle(bool warning);
    // The widget goes below the texts; `focus` gets the keyboard when the alert shows.
    void setAccessory(QWidget* accessory, QWidget* focus = nullptr);
    // Shows a check box, unticked, with this title.
    void showCheckBox(const QString& title);
    bool checkBoxTicked() const;
    QPushButton* addButton(const QString& title, bool destructive = false);

    QString messageText() const;
    QString informativeText() const;
    QStringList buttonTitles() const;
    QPushButton* button(int index) const;
    QCheckBox* checkBox() const { return checkBox_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* icon_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* informative_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QCheckBox* checkBox_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    QList<QPushButton*> buttons_;
    QWidget* focus_ = nullptr;
};

}
