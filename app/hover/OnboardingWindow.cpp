#include "app/hover/OnboardingWindow.h"

#include "app/hover/OnboardingRecord.h"
#include "app/cards/theme/SymbolTable.h"
#include "app/shell/MainMenu.h"
#include "app/shell/MorvelLinks.h"
#include "app/shell/SettingsStore.h"
#include "core/motion/BlinkCurve.h"
#include "core/motion/PointerGlance.h"
#include "core/onboarding/OnboardingPolicy.h"
#include "platform/session/MotionPreference.h"
#include "platform/windows/WindowSystem.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <utility>

namespace morvel {

namespace {

// The display face of the titles: a freely licensed serif, with the usual serif behind it.
constexpr const char* displayFace = "Vollkorn";
constexpr const char* fallbackFace = "DejaVu Serif";

}

OnboardingWindow::OnboardingWindow(OnboardingServices services, QObject* parent)
    : QObject(parent)
    , s_(std::move(services))
    , hover_(new OnboardingHoverStep(s_.settings, this))
{
    // Hover opening switched off stops the rehearsal; switched on starts it again.
    s_.settings.notchHoverEnabled().subscribe(
        this, [this](bool) { followRehearsal(); }, SubscribeOptions{.dropFirst = true, .removeDuplicates = true});
    if (s_.motion)
        s_.motion->onChange([this] { emit reduceMotionChanged(); });
}

OnboardingWindow::~OnboardingWindow()
{
    s_.scheduler.cancel(closeAfterFade_);
    s_.scheduler.cancel(toast_);
    if (s_.motion)
        s_.motion->onChange({});
    // The views go before the objects they draw.
    fade_.reset();
    window_.reset();
    rehearsal_.reset();
}

bool OnboardingWindow::reduceMotion() const { return s_.motion && s_.motion->reduced(); }

QString OnboardingWindow::displayFamily() const
{
    static const bool installed = QFontDatabase::families().contains(QLatin1String(displayFace));
    return QString::fromLatin1(installed ? displayFace : fallbackFace);
}

void OnboardingWindow::show(std::vector<OnboardingStep> steps, int startIndex, std::function<void()> onFinish)
{
    if (window_)
        return;
    onFinish_ = std::move(onFinish);
    OnboardingRecord::set(s_.defaults, OnboardingState::inProgress);
    OnboardingModel::Hooks hooks;
    hooks.onStepChange = [this](OnboardingStep step) { OnboardingRecord::save(s_.defaults, step); };
    hooks.onFinish = [this] { finish(); };
    const std::optional<std::string> firstName = s_.fullName ? OnboardingPolicy::firstName(*s_.fullName) : std::nullopt;
    model_ = new OnboardingModel(s_.scheduler, std::move(steps), startIndex, firstName, std::move(hooks), this);
    OnboardingRecord::save(s_.defaults, model_->step());
    // The step's own object is made before the view is told of the new step.
    connect(model_, &OnboardingModel::indexChanged, this, &OnboardingWindow::stepShown);
    stepShown();
    if (!build())
        return;
    window_->show();
    // Queued, as the window manager maps the window first.
    s_.scheduler.schedule(0, [this] { bringToFront(); });
}

bool OnboardingWindow::build()
{
    auto window = std::make_unique<QQuickWindow>();
    // A normal window of its own (in the taskbar, takes the keyboard), without the manager's frame:
    // it is dragged by its background.
    window->setFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setTitle(QStringLiteral("Welcome to Morvel"));
    MainMenu::offerIn(*window);
    window->setColor(Qt::white);
    const QSize size(width, height);
    window->setMinimumSize(size);
    window->setMaximumSize(size);
    window->resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->setPosition(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
    QQmlComponent component(&s_.engine(), QUrl(QStringLiteral("qrc:/morvel/hover/OnboardingView.qml")));
    auto* view = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("onboarding"), QVariant::fromValue<QObject*>(this)}}));
    if (!view) {
        qWarning("Morvel: the onboarding window did not load: %s", qPrintable(component.errorString()));
        return false;
    }
    view->setParent(window.get());
    view->setParentItem(window->contentItem());
    view->setSize(QSizeF(width, height));
    window->installEventFilter(this);
    window_ = std::move(window);
    fade_ = std::make_unique<WindowFade>(*window_);
    return true;
}

bool OnboardingWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Closed before the end (the window manager's close): the onboarding stays in progress at its
    // step for the next start.
    if (event->type() == QEvent::Close && watched == window_.get() && !isFinishing_ && s_.terminate)
        s_.terminate();
    return QObject::eventFilter(watched, event);
}

void OnboardingWindow::stepShown()
{
    // The hover step gets a new rehearsal each time it shows; leaving it stops the rehearsal.
    if (model_->step() == OnboardingStep::hover && s_.pointerMonitor) {
        HoverRehearsalServices services{
            .scheduler = s_.scheduler, .settings = s_.settings, .pointer = *s_.pointerMonitor};
        services.engine = s_.engine;
        services.compositing = s_.compositing;
        // The last one goes once the view has been told of the new one.
        std::unique_ptr<HoverRehearsalModel> old =
            std::exchange(rehearsal_, std::make_unique<HoverRehearsalModel>(std::move(services)));
        emit rehearsalChanged();
        followRehearsal();
    } else if (rehearsal_) {
        rehearsal_->stop();
    }
    if (model_->step() != OnboardingStep::accessibility) {
        if (accessibility_) {
            accessibility_.reset();
            emit accessibilityChanged();
        }
        return;
    }
    // Made afresh each time the step shows, with what access is at that moment.
    OnboardingAccessibilityServices services{.scheduler = s_.scheduler, .trust = s_.trust, .defaults = s_.defaults};
    services.next = [this] { model_->next(); };
    services.bringToFront = [this] { bringToFront(); };
    accessibility_ = std::make_unique<OnboardingAccessibility>(std::move(services));
    emit accessibilityChanged();
}

void OnboardingWindow::followRehearsal()
{
    if (!rehearsal_ || !model_ || model_->step() != OnboardingStep::hover || isFinishing_)
        return;
    if (s_.settings.notchHoverEnabled().get())
        rehearsal_->start();
    else
        rehearsal_->stop();
}

void OnboardingWindow::bringToFront()
{
    if (!window_)
        return;
    window_->raise();
    window_->requestActivate();
    WindowSystem::activate(window_->winId());
}

void OnboardingWindow::finish()
{
    if (!window_ || isFinishing_)
        return;
    isFinishing_ = true;
    OnboardingRecord::set(s_.defaults, OnboardingState::completed);
    fade_->to(0, fadeDuration, QEasingCurve::InCubic);
    closeAfterFade_ = s_.scheduler.schedule(fadeDuration, [this] {
        closeAfterFade_ = 0;
        fade_.reset();
        window_->close();
        window_.reset();
        accessibility_.reset();
        rehearsal_.reset();
        if (model_)
            model_->deleteLater();
        model_ = nullptr;
        if (auto then = std::exchange(onFinish_, nullptr))
            then();
        toast_ = s_.scheduler.schedule(toastDelay, [this] {
            toast_ = 0;
            if (s_.toast)
                s_.toast(QStringLiteral("Morvel lives in your tray. Hover the top of the screen to open it."),
                         QStringLiteral("\U0001F44B"));
        });
    });
}

double OnboardingWindow::blinkScale() const
{
    // Seconds since 2001-01-01, the clock every eye shares.
    return BlinkCurve::scaleY(s_.scheduler.clock().now());
}

QPointF OnboardingWindow::glance(QPointF eyeCentre, double reach) const
{
    if (!window_ || !s_.pointer)
        return {};
    const QPointF centre = window_->mapToGlobal(eyeCentre);
    const QPointF pointer = s_.pointer();
    const auto offset = PointerGlance::offset(centre.x(), centre.y(), pointer.x(), pointer.y(), reach);
    return {offset.x, offset.y};
}

QString OnboardingWindow::symbol(const QString& name, const QString& weight, const QString& colour, int pixels) const
{
    return SymbolTable::dataUrl(name, weight, QColor(colour), pixels);
}

void OnboardingWindow::openHelp() const
{
    if (s_.openLink)
        s_.openLink(MorvelLinks::help());
}

void OnboardingWindow::openRoadmap() const
{
    if (s_.openLink)
        s_.openLink(MorvelLinks::roadmap());
}

}
