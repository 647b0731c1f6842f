/*
 * Lays out an alert as an icon beside a column of texts, optional extras and a button row, and
 * answers exec() with the code of the button pressed. Callers fill in texts, extras and buttons
 * before showing it. Each button's place in buttons_ fixes its code, and Escape is mapped onto the
 * same codes.
 */
#include "app/shell/AlertDialog.h"
#include "app/shell/tray/MorvelMenuIcon.h"
#include "platform/windows/WindowSystem.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace morvel {

AlertDialog::AlertDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Morvel"));
    setModal(true);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 16);
    outer->setSpacing(16);
    icon_ = new QLabel(this);
    if (const auto mark = MorvelMenuIcon::icon(false))
        icon_->setPixmap(mark->pixmap(52, 52));
    icon_->setAlignment(Qt::AlignTop);
    outer->addWidget(icon_);
    body_ = new QVBoxLayout;
    body_->setSpacing(8);
    outer->addLayout(body_, 1);

    message_ = new QLabel(this);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);
    informative_ = new QLabel(this);
    informative_->setTextFormat(Qt::PlainText);
    informative_->setWordWrap(true);
    informative_->hide();
    body_->addWidget(message_);
    body_->addWidget(informative_);

    buttonRow_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 8, 0, 0);
    // The stretch takes index 0 of the row and pushes the buttons to the right; addButton counts
    // on it being there.
    buttons->addStretch(1);
    body_->addWidget(buttonRow_);
    setMinimumWidth(380);
}

void AlertDialog::setMessageText(const QString& text) { message_->setText(text); }

void AlertDialog::setInformativeText(const QString& text)
{
    informative_->setText(text);
    informative_->setVisible(!text.isEmpty());
}

void AlertDialog::setWarningStyle(bool warning)
{
    // Only true has an effect: false leaves the icon as it is.
    if (warning)
        icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(52, 52));
}

void AlertDialog::setAccessory(QWidget* accessory, QWidget* focus)
{
    // The dialog becomes the parent and so deletes the accessory, which must not be null. Extras
    // go in just above the button row, so an accessory and a check box stand in the order they
    // were added.
    accessory->setParent(this);
    body_->insertWidget(body_->indexOf(buttonRow_), accessory);
    focus_ = focus ? focus : accessory;
}

void AlertDialog::showCheckBox(const QString& title)
{
    // A second call reuses the box, with the new title and the tick removed.
    if (!checkBox_) {
        checkBox_ = new QCheckBox(this);
        body_->insertWidget(body_->indexOf(buttonRow_), checkBox_);
    }
    checkBox_->setText(title);
    checkBox_->setChecked(false);
}

bool AlertDialog::checkBoxTicked() const { return checkBox_ && checkBox_->isChecked(); }

QPushButton* AlertDialog::addButton(const QString& title, bool destructive)
{
    // The count before adding becomes the button's code: "Delete" and then "Cancel" answer 1000
    // and 1001, with "Cancel" standing to the left.
    const int index = static_cast<int>(buttons_.size());
    auto* button = new QPushButton(title, buttonRow_);
    // Buttons read left to right in order of preference from the right: the first stands rightmost.
    static_cast<QHBoxLayout*>(buttonRow_->layout())->insertWidget(1, button);
    if (destructive)
        button->setStyleSheet(QStringLiteral("QPushButton { color: #d70015; }"));
    // Without this, a focused button in a dialog would become the default and take Return from the
    // first one.
    button->setAutoDefault(false);
    button->setDefault(index == 0);
    connect(button, &QPushButton::clicked, this, [this, index] { done(firstButton + index); });
    buttons_.push_back(button);
    return button;
}

// Escape (and closing the window) answers "Cancel" when there is one, else it does nothing.
void AlertDialog::reject()
{
    // Ends with the button's own code instead of QDialog's Rejected, so callers see the same
    // answer as for a click. The text must match "Cancel" exactly.
    for (int i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->text() == QStringLiteral("Cancel")) {
            done(firstButton + i);
            return;
        }
    }
}

QString AlertDialog::messageText() const { return message_->text(); }

QString AlertDialog::informativeText() const { return informative_->text(); }

QStringList AlertDialog::buttonTitles() const
{
    QStringList titles;
    for (const QPushButton* button : buttons_)
        titles << button->text();
    return titles;
}

// An index out of range gives a null pointer.
QPushButton* AlertDialog::button(int index) const { return buttons_.value(index); }

void AlertDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (focus_)
        focus_->setFocus();
    // An alert comes to the front even while another program is active.
    if (windowHandle())
        WindowSystem::activate(windowHandle()->winId());
}

}
