/*
 * Shows the note of one clip in a small floating window that closes by a countdown, a commit, a
 * cancel or the loss of the keyboard. A new jot goes through show(), which stores the draft still
 * open, rebuilds the view and arms the countdown; dismiss() is the way out and leaves the hiding
 * to a delayed step. currentID_ and draft_ say whose text is open, and without an id nothing is
 * saved. Each edit is also kept in the defaults until the jot closes, so that offerKeptDraft() can
 * bring it back. The same window serves the placement mode, which refuses jots until
 * placementDone().
 */
#include "app/notes/JotPanel.h"

#include "app/notes/ReminderPictures.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/JotFrame.h"
#include "app/shell/PanelTransition.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/WindowLevels.h"
#include "app/defaults/AppDefaults.h"
#include "app/store/ClipboardStore.h"
#include "core/base/UnicodeText.h"
#include "core/store/DuplicateClipPolicy.h"
#include "platform/session/X11Session.h"
#include "platform/windows/ScreenSpace.h"
#include "platform/windows/WindowSystem.h"

#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <unistd.h>

namespace morvel {

namespace {
constexpr double cornerRadius = 14;
}

JotPanel::JotPanel(Lent lent, QObject* parent) : QObject(parent), lent_(std::move(lent))
{
    // Without drawing no window is ever made, so there is no keyboard to follow; drafts and the
    // countdown work all the same.
    if (lent_.drawn)
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &JotPanel::focusWindowChanged);
}

JotPanel::~JotPanel()
{
    // Morvel quits with a jot open: its note goes to the clip, as a close by time would store it.
    if (currentID_) {
        saveDraft();
        forgetKeptDraft();
    }
    // Both callbacks capture this, so neither may stay scheduled past the destructor.
    lent_.scheduler.cancel(countdown_);
    lent_.scheduler.cancel(orderOut_);
    // The items go before the engine that made them.
    delete content_;
    // Deleted by hand although this is its parent: QObject would delete it only after the members,
    // and the view was given a reference to transition_.
    delete view_;
}

QObject* JotPanel::transition() const { return transition_.get(); }

void JotPanel::present(const ClipItem& item, std::optional<Instant> alreadyCopiedAt)
{
    // From another thread the item is copied into a queued call, so the caller's reference need
    // not outlive this one. On the panel's own thread the jot is up on return.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, item, alreadyCopiedAt] { show(item, alreadyCopiedAt); }, Qt::QueuedConnection);
        return;
    }
    show(item, alreadyCopiedAt);
}

void JotPanel::presentPlacementMode()
{
    QMetaObject::invokeMethod(this, &JotPanel::showPlacement, Qt::QueuedConnection);
}

// Needs currentID_ and draft_ to belong together, so callers save before they change either.
void JotPanel::saveDraft()
{
    if (currentID_)
        lent_.store.setNote(draft_.toStdString(), *currentID_);
}

void JotPanel::keepDraft()
{
    // The id goes with the text so that the clip can be found again. There is one key, so a later
    // draft replaces the earlier one.
    if (lent_.defaults && currentID_)
        lent_.defaults->set(draftKey, {{"clip", currentID_->toString()}, {"note", draft_.toStdString()}});
}

void JotPanel::forgetKeptDraft()
{
    if (lent_.defaults && lent_.defaults->contains(draftKey))
        lent_.defaults->remove(draftKey);
}

void JotPanel::offerKeptDraft()
{
    const auto kept = lent_.defaults ? lent_.defaults->object(draftKey) : std::nullopt;
    if (!kept)
        return;
    // A missing or malformed id becomes nullopt, which equals no item's id, so the search below
    // ends at items.end() and the kept draft is dropped.
    const auto id = kept->contains("clip") && (*kept)["clip"].is_string()
                        ? Uuid::parse((*kept)["clip"].get<std::string>())
                        : std::nullopt;
    const auto note = kept->contains("note") && (*kept)["note"].is_string()
                          ? std::optional((*kept)["note"].get<std::string>())
                          : std::nullopt;
    const auto& items = lent_.store.items();
    const auto clip = std::find_if(items.begin(), items.end(), [&id](const ClipItem& item) { return item.id == id; });
    // A draft is only worth offering if it differs from what the clip has: a kept "call back "
    // against the note "call back" is dropped, and so are mere blanks against a clip without a
    // note. The test for end() must come before clip is dereferenced.
    if (!note || clip == items.end() || UnicodeText::trimmed(*note) == clip->details().note.value_or(std::string())) {
        forgetKeptDraft();
        return;
    }
    show(*clip, std::nullopt, QString::fromStdString(*note));
}

void JotPanel::show(const ClipItem& item, std::optional<Instant> alreadyCopiedAt, std::optional<QString> keptDraft)
{
    // The placement mode owns the window and has no clip, so a jot arriving meanwhile is not
    // shown.
    if (placing_)
        return;
    // The draft of a jot still open goes to its clip first, whichever clip it is.
    saveDraft();
    const bool drawn = freshContent();
    // Changed only after saveDraft() above, which would otherwise write the old text to the new
    // clip.
    currentID_ = item.id;
    const auto& note = item.details().note;
    draft_ = keptDraft ? *keptDraft : note ? QString::fromStdString(*note) : QString();
    // A draft brought back is still unsaved, so it is kept again; any other jot starts with
    // nothing kept until its first edit.
    if (keptDraft)
        keepDraft();
    else
        forgetKeptDraft();
    const double hold = lent_.settings.jotHoldSeconds().get();
    const Instant now = lent_.scheduler.clock().now();
    std::optional<QString> alreadyCopied;
    if (alreadyCopiedAt)
        alreadyCopied = QString::fromStdString(DuplicateClipPolicy::message(*alreadyCopiedAt, now));
    // Fills slideFrom_ as well, which the view is given below.
    const QPoint topLeft = place(slideFrom_);
    JotView::Callbacks callbacks{
        .onEdit =
            [this](const QString& text) {
                draft_ = text;
                stopCountdown();
                keepDraft();
            },
        .onInteract = [this] { stopCountdown(); },
        .onPinboard =
            [this](const std::optional<std::string>& board) {
                if (currentID_)
                    lent_.store.setPinboard(board, *currentID_);
            },
        .onCommit =
            [this](const QString& text) {
                // Taken over first, because dismiss(true) stores draft_ and not the text passed
                // here.
                draft_ = text;
                dismiss(true);
            },
        .onCancel = [this] { dismiss(false); },
        .onRequestFocus = [this] { takeFocus(); },
    };
    JotView::Lent viewLent{.store = lent_.store,
                           .scheduler = lent_.scheduler,
                           .reminders = reminders_,
                           .defaults = lent_.defaults,
                           .calendar = lent_.calendar,
                           .presentMenu = lent_.presentMenu,
                           .pickTime = lent_.pickTime};
    // Takes the transition that freshContent() has just made, so it cannot be built before that
    // call.
    view_ = new JotView(std::move(viewLent), {item, alreadyCopied, hold, slideFrom_, keptDraft}, std::move(callbacks),
                        *transition_, this);
    connect(view_, &JotView::moveRequested, this, [this](JotView::MoveStep step) {
        switch (step) {
        case JotView::MoveStep::begin:
            return beginMove();
        case JotView::MoveStep::move:
            return move();
        case JotView::MoveStep::end:
            return endMove();
        }
    });
    emit contentChanged();
    if (drawn) {
        load("qrc:/morvel/notes/JotView.qml", {{QStringLiteral("view"), QVariant::fromValue<QObject*>(view_)}});
        putOnScreen(topLeft, false);
    }
    onScreen_ = true;
    arm(hold);
}

// Cancels a pending order-out and drops the old content before the transition it was drawn with;
// whether the window was already there.
bool JotPanel::freshContent()
{
    // A jot dismissed a moment ago still has its hiding scheduled, which would take the new
    // content off the screen.
    lent_.scheduler.cancel(orderOut_);
    orderOut_ = 0;
    const bool drawn = ensureWindow();
    delete content_;
    content_ = nullptr;
    delete view_;
    view_ = nullptr;
    transition_ = std::make_unique<PanelTransition>();
    return drawn;
}

void JotPanel::showPlacement()
{
    // With the countdown stopped and no clip set, neither time nor an edit can close or save
    // anything here; the mode lasts until placementDone().
    stopCountdown();
    currentID_.reset();
    draft_.clear();
    forgetKeptDraft();
    placing_ = true;
    const bool drawn = freshContent();
    const QPoint topLeft = place(slideFrom_);
    emit contentChanged();
    if (drawn) {
        load("qrc:/morvel/notes/JotPlacementView.qml",
             {{QStringLiteral("panel"), QVariant::fromValue<QObject*>(this)}});
        putOnScreen(topLeft, true);
    }
    onScreen_ = true;
}

void JotPanel::placementDone()
{
    // A second call, or one outside the mode, must not hide a jot that is open.
    if (!placing_)
        return;
    placing_ = false;
    if (made_)
        animateOut();
}

bool JotPanel::ensureWindow()
{
    // Set even when nothing is drawn, since dismiss(), takeFocus() and draggedTo() go by it. The
    // result tells whether there is a window to load content into.
    made_ = true;
    if (!lent_.drawn)
        return false;
    if (window_)
        return true;
    auto window = std::make_unique<EngineWindow>();
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setTitle(QStringLiteral("Jot"));
    WindowLevels::set(*window, WindowLevels::status);
    window->resize(JotFrame::width, JotFrame::height);
    // Equal minimum and maximum sizes keep the window from being resized.
    window->setMinimumSize(window->size());
    window->setMaximumSize(window->size());
    const bool composited = X11Session::hasCompositor();
    if (composited) {
        // The alpha channel has to be asked for before the native window is created; a later
        // change of format would have no effect.
        QSurfaceFormat format = window->format();
        format.setAlphaBufferSize(8);
        window->setFormat(format);
        window->setColor(Qt::transparent);
    } else {
        // Without a compositor a see-through window shows black: the corners are cut by its shape.
        window->setMask(WindowSystem::roundedShape(QRectF(0, 0, JotFrame::width, JotFrame::height), cornerRadius));
    }
    // The engine takes ownership of the provider, hence the bare new.
    window->engine().addImageProvider(QLatin1String(ReminderPictures::name), new ReminderPictures({}));
    WindowSystem::prepareFloatingPanel(*window);
    window_ = std::move(window);
    return true;
}

QPoint JotPanel::place(double& slideFrom)
{
    // The slide distance comes back through the parameter, so that the view and the window
    // position stem from the same placement.
    QScreen* screen = JotFrame::screenOr(lent_.popupScreen ? lent_.popupScreen() : nullptr);
    const auto placed = JotFrame::placement(lent_.settings.jotCorner().get(), lent_.settings.jotCustomFraction().get(),
                                            JotFrame::visibleFrameOf(screen), ScreenSpace::current());
    slideFrom = placed.slideFrom;
    return placed.topLeft;
}

void JotPanel::load(const char* url, const QVariantMap& properties)
{
    QQmlComponent component(&window_->engine(), QUrl(QString::fromLatin1(url)));
    // (A component with errors must not be asked to create: Qt 6.4 crashes on it.)
    content_ =
        component.isError() ? nullptr : qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
    // On failure content_ stays null and the window comes up empty; the countdown still closes a
    // jot.
    if (!content_) {
        qWarning("Morvel: the jot panel did not load: %s", qPrintable(component.errorString()));
        return;
    }
    // The QObject parent settles ownership and the parent item makes it visible in the window;
    // neither implies the other.
    content_->setParent(window_->contentItem());
    content_->setParentItem(window_->contentItem());
    // The window is opaque here, so it takes the content's own fill colour as its background.
    if (!X11Session::hasCompositor())
        window_->setColor(content_->property("fill").value<QColor>());
}

void JotPanel::putOnScreen(QPoint topLeft, bool activate)
{
    // A drag begun in the previous content must not go on with this one.
    dragFrom_.reset();
    window_->setGeometry(QRect(topLeft, QSize(JotFrame::width, JotFrame::height)));
    // A jot comes up without taking the keyboard: the user's typing stays where it was.
    window_->setProperty("_q_showWithoutActivating", !activate);
    // Qt reads the property above while showing the window, so it has to be set by now.
    window_->show();
    window_->raise();
    WindowLevels::orderFront(*window_);
    if (activate) {
        window_->requestActivate();
        WindowSystem::activate(window_->winId());
    }
}

void JotPanel::arm(double seconds)
{
    // One countdown at a time: a hold of 6 replaces what was left of the last one, and a stored -3
    // becomes 0.
    stopCountdown();
    // A stored hold below zero closes at once rather than never.
    countdown_ = lent_.scheduler.schedule(std::max(seconds, 0.0), [this] {
        // The handle is spent once the callback runs; zero stands for no countdown.
        countdown_ = 0;
        dismiss(true);
    });
}

void JotPanel::stopCountdown()
{
    lent_.scheduler.cancel(countdown_);
    countdown_ = 0;
}

// Closes the jot, storing the draft only when saving. The kept copy goes in both cases: after a
// save the clip has the text, and after a cancel it must not be offered again. The save has to
// come before currentID_ is reset.
void JotPanel::dismiss(bool saving)
{
    stopCountdown();
    if (view_)
        view_->panelClosed();
    if (saving)
        saveDraft();
    forgetKeptDraft();
    currentID_.reset();
    draft_.clear();
    if (!made_)
        return;
    animateOut();
    emit jotDidClose();
    // Set only if the jot had or asked for the keyboard; otherwise the user's window never lost it
    // and is left alone.
    if (previousApp_ && lent_.windows)
        lent_.windows->activate(*previousApp_);
    previousApp_.reset();
}

void JotPanel::animateOut()
{
    // The content animates out first and the window is hidden after orderOutDelay, so onScreen_
    // stays true until then.
    if (transition_)
        transition_->setVisible(false);
    lent_.scheduler.cancel(orderOut_);
    orderOut_ = lent_.scheduler.schedule(orderOutDelay, [this] {
        orderOut_ = 0;
        onScreen_ = false;
        // Cleared before hide(), so that the focus change it causes does not count in
        // keyboardWent() as another reason to close.
        hasKeyboard_ = false;
        if (window_)
            window_->hide();
    });
}

void JotPanel::takeFocus()
{
    if (!made_)
        return;
    // Must come before the activation, after which the active window would be this panel.
    rememberPreviousApp();
    if (window_) {
        window_->requestActivate();
        WindowSystem::activate(window_->winId());
    }
    stopCountdown();
}

void JotPanel::focusWindowChanged(QWindow* window)
{
    // Reports focus for every window of the program, and null when the keyboard goes to another
    // program.
    if (!window_)
        return;
    if (window == window_.get())
        keyboardCame();
    else
        keyboardWent(window);
}

void JotPanel::rememberPreviousApp()
{
    if (!lent_.windows)
        return;
    // The window manager may have given the panel the keyboard on the click already: the window
    // the user came from is then the last one of another program.
    const auto active = lent_.windows->activeWindow();
    // A pid equal to ours means that the active window is one of our own, so the last foreign one
    // is used instead, as it is when no active window is known.
    previousApp_ =
        active && active->pid != static_cast<long long>(::getpid()) ? active : lent_.windows->previousForeignWindow();
}

void JotPanel::keyboardCame()
{
    // A click into the panel hands it the keyboard without asking it first.
    if (!hasKeyboard_ && currentID_ && !previousApp_)
        rememberPreviousApp();
    // From here on the loss of the keyboard closes the jot, and time no longer does.
    hasKeyboard_ = true;
    stopCountdown();
}

void JotPanel::keyboardWent(QWindow* to)
{
    // A menu of the panel holds the keyboard only while it is open.
    if (!hasKeyboard_ || (to && to->type() == Qt::Popup))
        return;
    // Placement stays open without the keyboard, as the user may turn to other windows before
    // settling on a spot.
    hasKeyboard_ = false;
    if (!placing_)
        dismiss(true);
}

// The panel is moved by our own code, not the window manager's: the move signals of a window come
// after the move, so a placement of ours could not be told from the user's drag by them.
void JotPanel::beginMove()
{
    // The cursor and window positions at the start of the drag; every later step is measured from
    // this pair.
    if (window_)
        dragFrom_ = std::pair(QCursor::pos(), window_->position());
}

void JotPanel::move()
{
    // With the cursor pressed at (500, 300) and the window at (400, 280), a cursor now at (520,
    // 290) puts the window at (420, 270).
    if (window_ && dragFrom_)
        window_->setPosition(dragFrom_->second + QCursor::pos() - dragFrom_->first);
}

void JotPanel::endMove()
{
    if (!window_ || !dragFrom_)
        return;
    // Takes in the last cursor position before the comparison; a press without movement leaves the
    // stored corner as it was.
    move();
    const bool moved = window_->position() != dragFrom_->second;
    dragFrom_.reset();
    if (moved)
        draggedTo(window_->position(), QGuiApplication::screenAt(window_->geometry().center()));
}

// The screen is null when the window's centre lies on none, and screenOr() then picks one. The
// spot is stored as a fraction of the visible frame rather than in pixels.
void JotPanel::draggedTo(QPoint topLeft, QScreen* screen)
{
    if (!made_)
        return;
    const QPointF fraction = JotFrame::draggedFraction(topLeft, JotFrame::visibleFrameOf(JotFrame::screenOr(screen)),
                                                       ScreenSpace::current());
    // The fraction first, then the corner, so a reader of the corner finds the fraction in place.
    lent_.settings.setJotCustomFraction(fraction);
    lent_.settings.setJotCorner(JotCorner::custom);
    // The jot gets its full hold again after a drag; in placement there is nothing to time.
    if (!placing_ && currentID_)
        arm(lent_.settings.jotHoldSeconds().get());
}

}
