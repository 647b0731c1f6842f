#pragma once
#include "platform/windows/Screens.h"

#include <QHash>
#include <QObject>
#include <optional>

namespace morvel {

// The screens Qt reports, named through RandR: a screen whose output has an EDID gets an id from
// the monitor's identity, one without an EDID "display-<output>", and a monitor without an output
// (or no X server at all) its name. Ids are worked out once per change, not per question.
class X11Screens final : public QObject, public Screens {
    Q_OBJECT
public:
    explicit X11Screens(QObject* parent = nullptr);

    const std::vector<ScreenInfo>& list() override;
    QString idOf(const QScreen& screen) override;
    quint64 generation() const override { return generation_; }
    void setChangedHandler(std::function<void()> handler) override { changed_ = std::move(handler); }
    bool isLaptop() override;

    // Built-in panels: a connector named eDP, LVDS or DSI.
    static bool isBuiltInConnector(const QString& connector);

private:
    void watch(QScreen* screen);
    void screensChanged();
    void rebuild();

    std::vector<ScreenInfo> list_;
    QHash<const QScreen*, QString> ids_;
    bool stale_ = true;
    quint64 generation_ = 1;
    std::function<void()> changed_;
    std::optional<bool> isLaptop_;
};

}
