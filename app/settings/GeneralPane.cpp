/*
 * Backs the general settings controls, the disk usage figures and Clear History. Switches and
 * sliders go straight to the settings store, and changed() follows from the store's values, not
 * from the setters. Disk usage is different: refreshDiskUsage() asks the clipboard store, the
 * answer arrives in a callback, and usage_ keeps the latest one for the four usage texts. Clearing
 * runs through a confirmation hook and then measures again.
 */
#include "app/settings/GeneralPane.h"
#include "app/settings/PaneFollow.h"
#include "app/shell/SettingsStore.h"
#include "core/base/CNumber.h"
#include "core/base/SliderSnap.h"

#include <QLocale>
#include <QPointer>
#include <cmath>

namespace morvel {

GeneralPane::GeneralPane(const SettingsServices& services, QObject* browserExtension, QObject* parent)
    : QObject(parent)
    , services_(services)
    , browserExtension_(browserExtension)
{
    // The updates section is optional; without a maker updates_ stays null. This pane is passed to
    // the maker as the parent.
    if (services_.makeUpdatesSection)
        updates_ = services_.makeUpdatesSection(this);
    const SettingsStore& s = services_.settings;
    const auto refresh = [this] { emit this->changed(); };
    follow(this, s.historyLimit(), refresh);
    follow(this, s.historyUnlimited(), refresh);
    follow(this, s.launchAtLogin(), refresh);
    follow(this, s.tipsEnabled(), refresh);
    follow(this, s.linkPreviewsEnabled(), refresh);
    follow(this, s.pasteSpeedMultiplier(), refresh);
}

int GeneralPane::historyLimit() const { return static_cast<int>(services_.settings.historyLimit().get()); }

void GeneralPane::setHistoryLimit(int value)
{
    // Divided as doubles so that lround picks the nearest step: 140 / 25 is 5.6, rounds to 6 and
    // gives 150. Integer division would cut it down to 125.
    services_.settings.setHistoryLimit(std::lround(static_cast<double>(value) / limitStep) * limitStep);
}

bool GeneralPane::historyUnlimited() const { return services_.settings.historyUnlimited().get(); }
void GeneralPane::setHistoryUnlimited(bool value) { services_.settings.setHistoryUnlimited(value); }

QString GeneralPane::historyText() const
{
    // The unlimited flag wins over the limit, whose number stays stored and shows again once the
    // flag is off.
    if (historyUnlimited())
        return QStringLiteral("Keep unlimited items");
    return QStringLiteral("Keep last %1 items").arg(services_.settings.historyLimit().get());
}

QString GeneralPane::usageText(std::optional<std::int64_t> bytes)
{
    if (!bytes)
        return QStringLiteral("\u2026");
    // The singular is spelled out here instead of being left to formattedDataSize.
    if (*bytes == 1)
        return QStringLiteral("1 byte");
    // SI units count in thousands, with one decimal: 1,500,000 bytes come out as 1.5 MB, with the
    // decimal sign of the default locale.
    return QLocale().formattedDataSize(*bytes, 1, QLocale::DataSizeSIFormat);
}

QString GeneralPane::storeUsage() const { return usageText(usage_ ? std::optional(usage_->store) : std::nullopt); }
QString GeneralPane::imagesUsage() const { return usageText(usage_ ? std::optional(usage_->images) : std::nullopt); }
QString GeneralPane::videosUsage() const { return usageText(usage_ ? std::optional(usage_->videos) : std::nullopt); }

QString GeneralPane::totalUsage() const
{
    // The sum exists only once a measurement has arrived; until then the total shows the same
    // ellipsis as its parts.
    return usageText(usage_ ? std::optional(usage_->store + usage_->images + usage_->videos) : std::nullopt);
}

bool GeneralPane::launchAtLogin() const { return services_.settings.launchAtLogin().get(); }
void GeneralPane::setLaunchAtLogin(bool value) { services_.settings.setLaunchAtLogin(value); }
bool GeneralPane::tipsEnabled() const { return services_.settings.tipsEnabled().get(); }
void GeneralPane::setTipsEnabled(bool value) { services_.settings.setTipsEnabled(value); }
bool GeneralPane::linkPreviewsEnabled() const { return services_.settings.linkPreviewsEnabled().get(); }
void GeneralPane::setLinkPreviewsEnabled(bool value) { services_.settings.setLinkPreviewsEnabled(value); }
double GeneralPane::pace() const { return services_.settings.pasteSpeedMultiplier().get(); }

void GeneralPane::setPace(double value)
{
    // The arguments after the value are the step, the lowest pace and the highest.
    services_.settings.setPasteSpeedMultiplier(SliderSnap::snapped(value, 0.25, 0.5, 3.0));
}

QString GeneralPane::paceText(double value)
{
    return QString::fromStdString(CNumber::significant(value, 2)) + QStringLiteral("\u00D7");
}

QString GeneralPane::paceText() const { return paceText(pace()); }

void GeneralPane::refreshDiskUsage()
{
    ClipboardStore* store = services_.store ? services_.store() : nullptr;
    if (!store)
        return;
    // The pane may be destroyed before the answer comes, so the callback checks a guarded pointer.
    // The old figures stay on show until then.
    QPointer<GeneralPane> self(this);
    store->historyDiskUsage([self](ClipboardStore::HistoryUsage usage) {
        if (!self)
            return;
        self->usage_ = usage;
        emit self->changed();
    });
}

void GeneralPane::clearHistory()
{
    ClipboardStore* store = services_.store ? services_.store() : nullptr;
    // With no way to ask the user, nothing is cleared.
    if (!store || !services_.confirmClearHistory)
        return;
    const ClearHistoryChoice choice = services_.confirmClearHistory(store->pinnedCount(), store->reminderOnlyCount());
    if (choice == ClearHistoryChoice::cancel)
        return;
    // Pinned clips go only on the explicit choice; any other answer but cancel passes false.
    store->clear(choice == ClearHistoryChoice::clearIncludingPinned);
    refreshDiskUsage();
}

}
