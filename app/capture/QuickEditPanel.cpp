/*
 * Runs the quick edit window: one EngineWindow kept for reuse, with a new view and new QML content
 * for each opening. open() and show() both go through present(), which notes the window the user
 * came from, replaces the content and takes the keyboard. Copy, Cancel and the close button all
 * end in the window hiding, and hidden() then hands the keyboard back. The noted window also
 * serves as the source of a copy, so it has to last until the copy is done.
 */
#include "app/capture/QuickEditPanel.h"

#include "app/capture/QuickEditView.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/MainMenu.h"
#include "app/shell/WindowLevels.h"
#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

namespace morvel {

QuickEditPanel::QuickEditPanel(Lent lent, QObject* parent) : QObject(parent), lent_(std::move(lent)) {}

QuickEditPanel::~QuickEditPanel()
{
    // The items go before the engine that made them.
    delete content_;
    delete view_;
}

QQuickWindow* QuickEditPanel::window() const { return window_.get(); }

bool QuickEditPanel::isOpen() const { return window_ && window_->isVisible(); }

void QuickEditPanel::open()
{
    if (isOpen()) {
        // The empty text is not used: show() only raises a window that is already open, so the
        // user's edits stay.
        show(QString());
        return;
    }
    present(new QuickEditView(QuickEditView::Start::reading, QString(), copier(), this));
    QPointer<QuickEditView> reading(view_);
    // The answer may come after this view was replaced. The guarded pointer turns null if the view
    // was deleted, and the comparison drops an answer meant for an earlier opening.
    const auto filled = [this, reading](std::optional<QString> text) {
        // A view closed meanwhile waits for nothing.
        if (!reading || reading != view_)
            return;
        // Falls back only when there was no text to read; text that was read but is empty is kept
        // as it is.
        if (!text && lent_.newestTextClip)
            text = lent_.newestTextClip();
        reading->fill(text.value_or(QString()));
    };
    if (lent_.readClipboardText)
        lent_.readClipboardText(filled);
    else
        filled(std::nullopt);
}

void QuickEditPanel::show(const QString& text)
{
    if (isOpen()) {
        window_->raise();
        window_->requestActivate();
        WindowSystem::activate(window_->winId());
        return;
    }
    present(new QuickEditView(text, copier(), this));
}

std::function<void(const QString&)> QuickEditPanel::copier()
{
    // cameFrom_ is read when Copy is pressed, not when the view is made, because present() sets it
    // after the view has been built.
    return [this](const QString& text) {
        if (lent_.copy)
            lent_.copy(text, cameFrom_);
    };
}

// Takes over `view` and deletes the one before it.
void QuickEditPanel::present(QuickEditView* view)
{
    EngineWindow* window = ensureWindow();
    // Taken before the window is shown and activated, while the tracker still answers with where
    // the user was.
    cameFrom_ = lent_.windows.previousForeignWindow();

    // The content goes first, since its QML is bound to the view.
    delete content_;
    content_ = nullptr;
    delete view_;
    view_ = view;
    connect(view_, &QuickEditView::closeRequested, this, &QuickEditPanel::hide);
    QQmlComponent component(&window->engine(), QUrl(QStringLiteral("qrc:/morvel/capture/QuickEditView.qml")));
    content_ = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue<QObject*>(view_)}}));
    if (!content_) {
        qWarning("Morvel: quick edit did not load: %s", qPrintable(component.errorString()));
        return;
    }
    // Two different parents: the first owns the item and deletes it with the window, the second
    // makes it appear in the scene.
    content_->setParent(window->contentItem());
    content_->setParentItem(window->contentItem());
    content_->setSize(window->contentItem()->size());

    // Centred at the first size every time, wherever the last one was left.
    window->resize(width, height);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // On a free area of 1920 by 1080 at 0,0 the centre is 959,539, so the window's corner goes to
    // 679,339.
    if (screen)
        window->setPosition(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
    window->show();
    WindowLevels::orderFront(*window);
    window->raise();
    window->requestActivate();
    WindowSystem::activate(window->winId());
}

EngineWindow* QuickEditPanel::ensureWindow()
{
    if (window_)
        return window_.get();
    auto window = std::make_unique<EngineWindow>();
    window->setFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setTitle(QStringLiteral("Quick Edit"));
    MainMenu::offerIn(*window);
    WindowLevels::set(*window, WindowLevels::floating);
    window->setMinimumSize(QSize(minimumWidth, minimumHeight));
    window->resize(width, height);
    QQuickItem* root = window->contentItem();
    // The content has no anchors to the window, so its size is carried over by hand. The root
    // outlives each content item, hence the check that one exists.
    connect(root, &QQuickItem::widthChanged, this, [this, root] {
        if (content_)
            content_->setWidth(root->width());
    });
    connect(root, &QQuickItem::heightChanged, this, [this, root] {
        if (content_)
            content_->setHeight(root->height());
    });
    // The window's close button hides it as Cancel does.
    connect(window.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            hidden();
    });
    window_ = std::move(window);
    return window_.get();
}

void QuickEditPanel::hide()
{
    if (isOpen())
        window_->hide();
}

void QuickEditPanel::hidden()
{
    // Emptied as it is read, so a further hide without a new opening does not activate the old
    // window again.
    const auto back = std::exchange(cameFrom_, std::nullopt);
    if (back)
        lent_.windows.activate(*back);
}

}
