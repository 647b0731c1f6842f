#pragma once
#include "platform/windows/Screens.h"

#include <QScreen>

namespace morvel {

// Screens the test plugs and unplugs by hand. A real QScreen is known by its name.
class FakeScreens final : public Screens {
public:
    const std::vector<ScreenInfo>& list() override { return screens; }
    QString idOf(const QScreen& screen) override
    {
        for (const ScreenInfo& info : screens) {
            if (info.name == screen.name())
                return info.id;
        }
        return {};
    }
    quint64 generation() const override { return generation_; }
    void setChangedHandler(std::function<void()> handler) override { changed = std::move(handler); }
    bool isLaptop() override { return laptop; }

    // Replaces the list and reports the change, as a plug or unplug does.
    void set(std::vector<ScreenInfo> now)
    {
        screens = std::move(now);
        ++generation_;
        if (changed)
            changed();
    }

    std::vector<ScreenInfo> screens;
    bool laptop = false;
    std::function<void()> changed;

private:
    quint64 generation_ = 1;
};

}
