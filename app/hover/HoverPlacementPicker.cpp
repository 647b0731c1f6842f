/*
 * Offers the hover zone placements to QML as tiles and stores the chosen one. choose() only writes
 * to the settings; the subscription made in the constructor then emits changed() and calls the
 * flash, so a change made elsewhere takes the same path.
 */
#include "app/hover/HoverPlacementPicker.h"

#include "app/shell/SettingsStore.h"
#include "core/hover/ZonePlacement.h"

#include <QVariantMap>

namespace morvel {

namespace {

QString text(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

}

HoverPlacementPicker::HoverPlacementPicker(SettingsStore& settings, std::function<void()> flash, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , flash_(std::move(flash))
{
    // The store publishes every assignment: only a new value flashes.
    settings_.notchPlacement().subscribe(
        this,
        [this](const auto&) {
            emit changed();
            if (flash_)
                flash_();
        },
        SubscribeOptions{.dropFirst = true, .removeDuplicates = true});
}

QVariantList HoverPlacementPicker::tiles() const
{
    // Read once, so that all tiles are compared with the same placement.
    const ZonePlacement current = settings_.notchPlacement().get();
    QVariantList list;
    for (const ZonePlacement each : allZonePlacements())
        list.append(QVariantMap{{QStringLiteral("name"), text(toString(each))},
                                {QStringLiteral("title"), text(title(each))},
                                {QStringLiteral("selected"), each == current}});
    return list;
}

void HoverPlacementPicker::choose(const QString& name)
{
    // A name that matches no placement is ignored and the setting stays as it was.
    if (const auto placement = zonePlacementFromString(name.toStdString()))
        settings_.setNotchPlacement(*placement);
}

}
