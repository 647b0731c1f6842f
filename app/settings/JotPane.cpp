/*
 * Gives a view the jot settings as properties and writes its choices back. No setting is cached:
 * getters read the store each time, setters only write to it, and the store's notice then fires
 * the one changed signal that makes the view read again. Corners and categories travel as list
 * positions, so readers and writers must share the same arrays.
 */
#include "app/settings/JotPane.h"
#include "app/settings/PaneFollow.h"
#include "app/shell/SettingsStore.h"
#include "core/base/SliderSnap.h"
#include "core/notes/JotCorner.h"
#include "core/store/ClipCategory.h"

#include <QVariantMap>
#include <algorithm>
#include <array>
#include <utility>

namespace morvel {

namespace {

// Row numbers are the key: categories() lists this table in order and setCategory() looks the same
// position up, so index 2 means Colors in both. The store holds the categories themselves, so
// reordering rows keeps saved choices.
const std::array<std::pair<ClipCategory, const char*>, 7> offered{{
    {ClipCategory::text, "Text"},
    {ClipCategory::link, "Links"},
    {ClipCategory::color, "Colors"},
    {ClipCategory::image, "Images"},
    {ClipCategory::svg, "SVG"},
    {ClipCategory::icon, "Icons"},
    {ClipCategory::video, "Videos"},
}};

}

JotPane::JotPane(const SettingsServices& services, QObject* parent) : QObject(parent), services_(services)
{
    const SettingsStore& s = services_.settings;
    const auto refresh = [this] { emit this->changed(); };
    follow(this, s.jotEnabled(), refresh);
    follow(this, s.jotCorner(), refresh);
    follow(this, s.jotHoldSeconds(), refresh);
    follow(this, s.jotCategories(), refresh);
}

bool JotPane::enabled() const { return services_.settings.jotEnabled().get(); }
void JotPane::setEnabled(bool value) { services_.settings.setJotEnabled(value); }

QStringList JotPane::corners() const
{
    QStringList labels;
    for (const JotCorner each : allJotCorners)
        labels << QString::fromUtf8(label(each).data(), static_cast<int>(label(each).size()));
    return labels;
}

int JotPane::corner() const
{
    // This position matches the label's position in corners(); a value not in the list gives the
    // list's size, one past the last label.
    const auto at = std::find(allJotCorners.begin(), allJotCorners.end(), services_.settings.jotCorner().get());
    return static_cast<int>(at - allJotCorners.begin());
}

void JotPane::setCorner(int index)
{
    // An index outside the list, such as -1, leaves the stored corner alone.
    if (index >= 0 && static_cast<std::size_t>(index) < allJotCorners.size())
        services_.settings.setJotCorner(allJotCorners[static_cast<std::size_t>(index)]);
}

bool JotPane::customCorner() const { return services_.settings.jotCorner().get() == JotCorner::custom; }
void JotPane::resetCorner() { services_.settings.setJotCorner(JotCorner::topCenter); }
double JotPane::holdSeconds() const { return services_.settings.jotHoldSeconds().get(); }
void JotPane::setHoldSeconds(double value)
{
    services_.settings.setJotHoldSeconds(SliderSnap::snapped(value, 1, 2, 20));
}
QString JotPane::holdText() const { return QStringLiteral("%1s").arg(static_cast<int>(holdSeconds())); }

QVariantList JotPane::categories() const
{
    const auto& chosen = services_.settings.jotCategories().get();
    QVariantList rows;
    for (const auto& [category, name] : offered)
        rows.append(QVariantMap{{QStringLiteral("label"), QString::fromLatin1(name)},
                                {QStringLiteral("on"), chosen.contains(category)}});
    return rows;
}

void JotPane::setCategory(int index, bool on)
{
    if (index < 0 || static_cast<std::size_t>(index) >= offered.size())
        return;
    // This is a copy, so the stored set changes only through the setter. Starting from the whole
    // set keeps categories that the table does not offer.
    auto chosen = services_.settings.jotCategories().get();
    const ClipCategory category = offered[static_cast<std::size_t>(index)].first;
    if (on)
        chosen.insert(category);
    else
        chosen.erase(category);
    services_.settings.setJotCategories(chosen);
}

void JotPane::setPosition()
{
    if (services_.presentJotPlacement)
        services_.presentJotPlacement();
}

}
