/*
 * Opens a window for choosing one clip's reminder time and note, and passes the result to the
 * store and the scheduler. show makes a fresh model and window each time, remembers whose window
 * was active and starts a periodic refresh; commit validates and stores, then ends in close, which
 * cancelling reaches directly. The model marks the sheet as open, so close does nothing without
 * one. Closed windows and models are parked until a later turn, because the call to close may come
 * from the very view being closed.
 */
#include "app/notes/ReminderSheet.h"

#include "app/notes/ReminderScheduler.h"
#include "app/notes/ReminderPictures.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/MainMenu.h"
#include "app/shell/WindowLevels.h"
#include "app/store/ClipboardStore.h"
#include "platform/session/X11Session.h"
#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScreen>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace morvel {

namespace {
constexpr double cornerRadius = 26;
constexpr double focusRetrySeconds = 0.15;
constexpr int focusRetries = 3;
}

ReminderSheet::ReminderSheet(Lent lent, QObject* parent) : QObject(parent), lent_(std::move(lent)) {}

ReminderSheet::~ReminderSheet()
{
    // The callbacks capture this and must not outlive it.
    lent_.scheduler.cancel(refresh_);
    lent_.scheduler.cancel(clearRetired_);
    lent_.scheduler.cancel(focusRetry_);
    // An open window goes without closing the sheet.
    if (window_)
        disconnect(window_.get(), nullptr, this, nullptr);
}

QRect ReminderSheet::frame(const QRect& available, int height)
{
    // QRectF keeps the half pixels that QRect::center would round away. For a free area of 1920 by
    // 1040 at the origin and a height of 500, the centre is (960, 520), x is 960 - 270 = 690, and
    // y is 520 - 250 - 83.2, rounded to 187.
    const QPointF centre = QRectF(available).center();
    return {static_cast<int>(std::lround(centre.x() - width / 2.0)),
            static_cast<int>(std::lround(centre.y() - height * 0.5 - available.height() * 0.08)), width, height};
}

void ReminderSheet::show(const Uuid& id)
{
    const auto& items = lent_.store.items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const ClipItem& item) { return item.id == id; });
    if (found != items.end())
        show(*found);
}

void ReminderSheet::show(const ClipItem& item)
{
    close();
    model_ = std::make_unique<ReminderSheetModel>(
        item, ReminderSheetModel::Lent{[this] { return lent_.scheduler.clock().now(); }, lent_.calendar});
    if (lent_.windows) {
        // Read before makeWindow, since the new window takes the activation. If the active window
        // belongs to this process, the last one of another process is remembered instead.
        const auto active = lent_.windows->activeWindow();
        previousApp_ = active && active->pid != static_cast<long long>(::getpid())
                           ? active
                           : lent_.windows->previousForeignWindow();
    }
    makeWindow();
    keepRefreshing();
    emit opened();
}

void ReminderSheet::makeWindow()
{
    window_ = std::make_unique<EngineWindow>();
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window_->setTitle(model_->heading());
    MainMenu::offerIn(*window_);
    // Closed by the window manager or Ctrl+W: as Cancel.
    connect(window_.get(), &QWindow::visibleChanged, this, [this, window = window_.get()](bool visible) {
        // close moves window_ away before hiding the window, so the comparison fails then and
        // close is not entered a second time. A retired window is ignored in the same way.
        if (!visible && window == window_.get())
            close();
    });
    const bool composited = X11Session::hasCompositor();
    if (composited) {
        // Qt applies the format when the native window is created, so the alpha channel has to be
        // asked for before show.
        QSurfaceFormat format = window_->format();
        format.setAlphaBufferSize(8);
        window_->setFormat(format);
        window_->setColor(Qt::transparent);
    }
    const QImage picture = clipPicture(model_->item());
    // The engine takes ownership of the provider. It holds its own copy of the picture, so a
    // request does not reach the store, even when Qt makes it on an image loading thread.
    window_->engine().addImageProvider(QLatin1String(ReminderPictures::name),
                                       new ReminderPictures([picture](const QString&) { return picture; }));
    QQmlComponent component(&window_->engine(), QUrl(QStringLiteral("qrc:/morvel/notes/ReminderSheetView.qml")));
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject*>(model_.get())},
                                 {QStringLiteral("sheet"), QVariant::fromValue<QObject*>(this)},
                                 {QStringLiteral("hasPicture"), !picture.isNull()}};
    // (A component with errors must not be asked to create: Qt 6.4 crashes on it.)
    auto* content =
        component.isError() ? nullptr : qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
    if (!content) {
        qWarning("Morvel: the reminder sheet did not load: %s", qPrintable(component.errorString()));
        window_.reset();
        return;
    }
    // Two parents for two purposes: the QObject parent owns the view and deletes it with the
    // window, the item parent makes it appear there.
    content->setParent(window_->contentItem());
    content->setParentItem(window_->contentItem());
    // The window keeps the height the view had when it opened.
    const int height = static_cast<int>(std::ceil(content->implicitHeight()));
    content->setSize(QSizeF(width, height));
    window_->setColor(composited ? QColor(Qt::transparent) : content->property("fill").value<QColor>());
    QScreen* screen = lent_.targetScreen ? lent_.targetScreen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    window_->setGeometry(screen ? frame(screen->availableGeometry(), height) : QRect(0, 0, width, height));
    // Without a compositor there is no transparency: the window is filled with the view's own
    // colour and its corners are cut off by a mask.
    if (!composited)
        window_->setMask(WindowSystem::roundedShape(QRectF(0, 0, width, height), cornerRadius));
    WindowSystem::prepareFloatingPanel(*window_);
    WindowLevels::set(*window_, WindowLevels::popUpMenu);
    window_->show();
    WindowLevels::orderFront(*window_);
    window_->requestActivate();
    WindowSystem::activate(window_->winId());
    insistOnKeyboard(focusRetries);
}

// Started with 3 attempts, it looks at about 0.15, 0.30 and 0.45 s after opening. An attempt that
// finds the focus in place does not end the series, so focus lost shortly afterwards is taken back
// too.
void ReminderSheet::insistOnKeyboard(int attempts)
{
    focusRetry_ = lent_.scheduler.schedule(focusRetrySeconds, [this, attempts] {
        focusRetry_ = 0;
        if (!window_ || !window_->isVisible())
            return;
        if (WindowSystem::hasInputFocus(window_->winId()) == false)
            WindowSystem::focus(window_->winId());
        if (attempts > 1)
            insistOnKeyboard(attempts - 1);
    });
}

// Text with a link image uses that image if it is cached, and other clips their thumbnail. Where
// this gives nothing, as for a sensitive clip, the icon of the source app stands in.
QImage ReminderSheet::clipPicture(const ClipItem& item)
{
    QImage picture;
    if (const auto& preview = item.details().linkImageFilename;
        !item.isSensitive && item.content.isText() && preview && !preview->empty())
        picture = lent_.store.cachedImage(*preview).value_or(QImage());
    else
        picture = ReminderPictures::thumbnail(lent_.store, item);
    if (picture.isNull())
        picture = lent_.store
                      .appIcon(item.details().sourceAppID ? std::optional<std::string>(*item.details().sourceAppID)
                                                          : std::nullopt)
                      .value_or(QImage());
    return picture;
}

void ReminderSheet::keepRefreshing()
{
    lent_.scheduler.cancel(refresh_);
    refresh_ = lent_.scheduler.schedule(refreshSeconds, [this] {
        refresh_ = 0;
        if (!model_)
            return;
        model_->refresh();
        keepRefreshing();
    });
}

void ReminderSheet::commit()
{
    if (!model_)
        return;
    const auto date = model_->fireDate();
    // A time 59 s ahead is refused and one 60 s ahead is accepted. After a refusal the sheet stays
    // open with nothing stored, so the user can pick again.
    if (!date || *date <= lent_.scheduler.clock().now() + 59) {
        if (lent_.beep)
            lent_.beep();
        return;
    }
    const ClipItem& item = model_->item();
    const QString trimmed = model_->note().trimmed();
    const auto& before = item.details().note;
    // The note is written only if it differs from the clip's present one, with a missing note
    // equal to an empty one. A note cleared to blanks is stored as none.
    if (trimmed != (before ? QString::fromStdString(*before) : QString()))
        lent_.store.setNote(trimmed.isEmpty() ? std::nullopt : std::optional<std::string>(trimmed.toStdString()),
                            item.id);
    if (reminders_)
        reminders_->set(*date, model_->wallClock(), item.id);
    close();
}

void ReminderSheet::close()
{
    if (!model_)
        return;
    lent_.scheduler.cancel(refresh_);
    lent_.scheduler.cancel(focusRetry_);
    refresh_ = focusRetry_ = 0;
    // After the move both members are null: the sheet counts as closed, and a nested call returns
    // at the top.
    retired_.push_back({std::move(model_), std::move(window_)});
    if (EngineWindow* window = retired_.back().window.get())
        window->hide();
    // One pending call clears the whole list, so closing several times in a turn needs no second
    // one.
    if (!clearRetired_)
        clearRetired_ = lent_.scheduler.schedule(0, [this] {
            clearRetired_ = 0;
            retired_.clear();
        });
    if (previousApp_ && lent_.windows)
        lent_.windows->activate(*previousApp_);
    previousApp_.reset();
    // Comes last, so a listener finds the sheet closed and can open it again.
    emit closed();
}

}
