#include "app/shell/WindowLevels.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace morvel {

namespace {
constexpr const char* levelProperty = "morvelWindowLevel";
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

void WindowLevels::restack()
{
    std::vector<QWindow*> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->property(levelProperty).isValid())
            windows.push_back(window);
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWindow* a, const QWindow* b) { return level(*a) < level(*b); });
    for (QWindow* window : windows)
        window->raise();
}

}
