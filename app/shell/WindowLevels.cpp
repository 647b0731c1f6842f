#include "app/shell/WindowLevels.h"

#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <vector>

namespace morvel {

namespace {
constexpr const char* levelProperty = "morvelWindowLevel";
// When the window was last put in front (steady clock, nanoseconds).
constexpr const char* frontProperty = "morvelOrderedFront";

bool outsideWindowManager(const QWindow& window) { return window.flags().testFlag(Qt::X11BypassWindowManagerHint); }

// Our visible windows with a level, bottom first as they should stand.
std::vector<QWindow*> wantedOrder()
{
    std::vector<QWindow*> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->property(levelProperty).isValid())
            windows.push_back(window);
    }
    std::stable_sort(windows.begin(), windows.end(), [](const QWindow* a, const QWindow* b) {
        const int levelA = WindowLevels::level(*a);
        const int levelB = WindowLevels::level(*b);
        if (levelA != levelB)
            return levelA < levelB;
        return a->property(frontProperty).toLongLong() < b->property(frontProperty).toLongLong();
    });
    return windows;
}
}

void WindowLevels::set(QWindow& window, int level)
{
    window.setProperty(levelProperty, level);
    if (window.flags().testFlag(Qt::WindowStaysOnTopHint) != (level > normal))
        window.setFlag(Qt::WindowStaysOnTopHint, level > normal);
}

int WindowLevels::level(const QWindow& window)
{
    const QVariant value = window.property(levelProperty);
    return value.isValid() ? value.toInt() : normal;
}

void WindowLevels::orderFront(QWindow& window)
{
    markInFront(window);
    restack();
}

void WindowLevels::markInFront(QWindow& window)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    window.setProperty(frontProperty,
                       static_cast<qlonglong>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void WindowLevels::restack()
{
    const std::vector<QWindow*> windows = wantedOrder();
    for (QWindow* window : windows)
        window->raise();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!outsideWindowManager(*windows[i]))
            continue;
        const auto above = std::find_if(windows.begin() + static_cast<std::ptrdiff_t>(i) + 1, windows.end(),
                                        [](const QWindow* w) { return !outsideWindowManager(*w); });
        if (above != windows.end())
            WindowSystem::stackBelow(windows[i]->winId(), (*above)->winId());
    }
}

bool WindowLevels::ordered()
{
    const std::vector<QWindow*> windows = wantedOrder();
    if (windows.size() < 2)
        return true;
    std::vector<WId> wanted;
    for (const QWindow* window : windows)
        wanted.push_back(window->winId());
    const std::vector<WId> standing = WindowSystem::stackingOrder(wanted);
    const auto place = [&](WId id) { return std::find(standing.begin(), standing.end(), id); };
    // A pair the wrong way round counts across levels, and within one where a window outside the
    // window manager is in it (its place is ours alone to give); two managed windows of one level
    // stand as the window manager put them, unless the one under is the window with the keyboard,
    // put in front after the other (a restack of ours that was under way when the user clicked it
    // put the other back over it). Windows not mapped yet are not counted.
    const QWindow* keyboard = QGuiApplication::focusWindow();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        for (std::size_t j = i + 1; j < windows.size(); ++j) {
            const auto lower = place(wanted[i]);
            const auto upper = place(wanted[j]);
            if (lower == standing.end() || upper == standing.end() || lower < upper)
                continue;
            if (level(*windows[i]) != level(*windows[j]) || outsideWindowManager(*windows[i])
                || outsideWindowManager(*windows[j]) || windows[j] == keyboard)
                return false;
        }
    }
    return true;
}

}
