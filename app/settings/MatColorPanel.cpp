/*
 * Keeps one reusable colour dialog and passes its changes to whichever handler was installed last.
 * The first open() builds the dialog; later ones swap the colour and handler, and close() hides it
 * without destroying it. The handler also marks whether the dialog is in use, so its clearing and
 * setting must stay in order around each colour change.
 */
#include "app/settings/MatColorPanel.h"
#include "app/shell/WindowLevels.h"

#include <QColorDialog>
#include <QScreen>
#include <QWindow>

namespace morvel {

namespace {
constexpr int aboveSettings = 103;
constexpr int gap = 12;
}

MatColorPanel::MatColorPanel(QObject* parent) : QObject(parent) {}

// The dialog has no parent to delete it. The pointer clears itself if the dialog is already gone,
// and deleting null does nothing.
MatColorPanel::~MatColorPanel() { delete dialog_.data(); }

void MatColorPanel::open(const QColor& colour, std::function<void(const QColor&)> onChange, QWindow* beside)
{
    if (!dialog_) {
        dialog_ = new QColorDialog;
        dialog_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        dialog_->setWindowTitle(QStringLiteral("Mat colour"));
        connect(dialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& chosen) {
            if (onChange_ && chosen.isValid())
                onChange_(chosen.toRgb());
        });
    }
    // The colour set here reaches no handler: opening never changes the mat.
    onChange_ = nullptr;
    dialog_->setCurrentColor(colour);
    onChange_ = std::move(onChange);
    dialog_->show();
    // The native window exists only once the dialog has been shown, so the level and the position
    // come after show().
    if (QWindow* window = dialog_->windowHandle())
        WindowLevels::set(*window, aboveSettings);
    placeBeside(beside);
    dialog_->raise();
    dialog_->activateWindow();
    if (QWindow* window = dialog_->windowHandle())
        WindowLevels::orderFront(*window);
}

void MatColorPanel::close()
{
    if (!dialog_ || !dialog_->isVisible() || !onChange_)
        return;
    onChange_ = nullptr;
    dialog_->hide();
}

bool MatColorPanel::isOpen() const { return dialog_ && dialog_->isVisible() && onChange_; }

void MatColorPanel::placeBeside(QWindow* settings)
{
    if (!settings || !settings->isVisible() || !settings->screen())
        return;
    const QRect visible = settings->screen()->availableGeometry();
    const QRect frame = settings->frameGeometry();
    const QSize size = dialog_->frameGeometry().size();
    // QRect::right() is the last pixel inside, hence the + 1. A settings window at x 100, 800
    // wide, gives 899 + 1 + 12 = 912. If a 500 wide dialog does not fit there, the left side gives
    // 100 - 12 - 500 = -412; on a screen starting at 0 that fails too, and the dialog stays where
    // it is.
    int x = frame.right() + 1 + gap;
    if (x + size.width() > visible.right() + 1)
        x = frame.left() - gap - size.width();
    if (x < visible.left())
        return;
    // The outer max wins when the dialog is taller than the screen, so its top edge stays
    // reachable.
    const int y = std::max(visible.top(), std::min(visible.bottom() + 1 - size.height(), frame.top()));
    dialog_->move(x, y);
}

}
