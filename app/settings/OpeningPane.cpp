/*
 * Backs the settings for opening by pointer or shortcut and for closing by pointer. Values live in
 * the settings store: a setter snaps and writes, the subscription made in the constructor hears
 * the write, and changed tells the view to read everything again. Size and rest time also flash
 * the hover spot on the way. The shortcut rows share one recording object, which ties the pane's
 * teardown to a fixed order. The accessibility state is the exception: it is cached here and moves
 * only when refreshAccessibility() is called.
 */
#include "app/settings/OpeningPane.h"
#include "app/settings/PaneFollow.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/hotkeys/HotkeyRecorderRow.h"
#include "app/shell/hotkeys/HotkeyRecording.h"
#include "core/base/CNumber.h"
#include "core/base/SliderSnap.h"
#include "core/hotkeys/HotkeyPolicy.h"
#include "core/hover/NotchHoverTuning.h"
#include "core/hover/ZonePlacement.h"
#include "core/popup/PopupAutoClose.h"

namespace morvel {

OpeningPane::OpeningPane(const SettingsServices& services, QObject* parent) : QObject(parent), services_(services)
{
    const SettingsStore& s = services_.settings;
    const auto refresh = [this] { emit this->changed(); };
    follow(this, s.notchHoverEnabled(), refresh);
    // A new size or rest time flashes the real spot; writing a value it already has does not.
    const auto flash = [this](const auto&) {
        emit this->changed();
        if (services_.flashHoverZones)
            services_.flashHoverZones();
    };
    // The first delivery is the current value, so dropping it keeps the spot from flashing just
    // because the pane was built.
    const SubscribeOptions changes{.dropFirst = true, .removeDuplicates = true};
    s.notchHoverWidth().subscribe(this, flash, changes);
    s.notchHoverHeight().subscribe(this, flash, changes);
    s.notchHoverDelay().subscribe(this, flash, changes);
    follow(this, s.notchPlacement(), refresh);
    follow(this, s.hotkeys(), refresh);
    follow(this, s.autoCloseWhenPointerLeaves(), refresh);
    follow(this, s.autoCloseDelay(), refresh);
    // Without a hotkey manager there is no recording object and the row list stays empty. All rows
    // get the same recording object by reference, so it has to be created before them.
    if (HotkeyManager* hotkeys = services_.hotkeys ? services_.hotkeys() : nullptr) {
        recording_ = std::make_unique<HotkeyRecording>(*hotkeys);
        for (const HotkeyAction action : allHotkeyActions)
            hotkeyRows_.append(new HotkeyRecorderRow(action, services_.settings, *recording_, *hotkeys, this));
    }
    // Both pickers are exposed as constant properties, so they are set here once; a missing
    // factory leaves the pointer null.
    if (services_.makeHoverPlacementPicker)
        placementPicker_ = services_.makeHoverPlacementPicker(this);
    if (services_.makeHoverScreensPicker)
        screensPicker_ = services_.makeHoverScreensPicker(this);
    // The cached flag starts as true, so this emits only when the check says no.
    refreshAccessibility();
}

OpeningPane::~OpeningPane()
{
    disappear();
    // The rows refer to the recording object, a member that is destroyed before the QObject base
    // would delete its children. Deleting the rows here makes them go first, after disappear() has
    // stopped any recording.
    qDeleteAll(hotkeyRows_);
}

bool OpeningPane::hoverEnabled() const { return services_.settings.notchHoverEnabled().get(); }
void OpeningPane::setHoverEnabled(bool value) { services_.settings.setNotchHoverEnabled(value); }

QString OpeningPane::hoverText() const
{
    if (hoverEnabled())
        return QStringLiteral("Rest your pointer at the top middle of the screen and Morvel drops down. Opening when "
                              "you didn't mean it to? Make the spot smaller, or the wait longer.");
    return QStringLiteral("Off. Morvel now opens only with the shortcuts below, or by clicking its tray icon.");
}

// Every placement other than the middle counts, and widthLabel() then says which spot the slider
// sizes.
bool OpeningPane::besideNotch() const { return services_.settings.notchPlacement().get() != ZonePlacement::middle; }
double OpeningPane::width() const { return services_.settings.notchHoverWidth().get(); }

void OpeningPane::setWidth(double value)
{
    const auto range = NotchHoverTuning::widthRange;
    // The step and both limits are applied before the write, so the slider reads back the snapped
    // value and not the raw drag position.
    services_.settings.setNotchHoverWidth(SliderSnap::snapped(value, widthStep, range.lower, range.upper));
}

QString OpeningPane::widthLabel() const
{
    return besideNotch() ? QStringLiteral("How wide the middle spot is") : QStringLiteral("How wide the spot is");
}

// The cast drops any fraction: 180.0 shows as "180 px".
QString OpeningPane::widthText() const { return QStringLiteral("%1 px").arg(static_cast<int>(width())); }
double OpeningPane::height() const { return services_.settings.notchHoverHeight().get(); }

void OpeningPane::setHeight(double value)
{
    const auto range = NotchHoverTuning::heightRange;
    services_.settings.setNotchHoverHeight(
        SliderSnap::snapped(value, NotchHoverTuning::heightStep, range.lower, range.upper));
}

QString OpeningPane::heightText() const { return QStringLiteral("%1 px").arg(static_cast<int>(height())); }
double OpeningPane::delay() const { return services_.settings.notchHoverDelay().get(); }

void OpeningPane::setDelay(double value)
{
    const auto range = NotchHoverTuning::delayRange;
    services_.settings.setNotchHoverDelay(
        SliderSnap::snapped(value, NotchHoverTuning::delayStep, range.lower, range.upper));
}

// Two decimals are kept even for whole values, so 1 becomes "1.00 s" and 0.25 becomes "0.25 s".
QString OpeningPane::secondsText(double seconds) { return QString::fromStdString(CNumber::fixed(seconds, 2)) + " s"; }
QString OpeningPane::delayText() const { return secondsText(delay()); }
// The whole set is compared with the defaults, so a shortcut changed and then set back by hand no
// longer counts as changed.
bool OpeningPane::shortcutsChanged() const { return services_.settings.hotkeys().get() != HotkeyPolicy::defaults(); }
bool OpeningPane::autoClose() const { return services_.settings.autoCloseWhenPointerLeaves().get(); }
void OpeningPane::setAutoClose(bool value) { services_.settings.setAutoCloseWhenPointerLeaves(value); }
double OpeningPane::autoCloseDelay() const { return services_.settings.autoCloseDelay().get(); }

void OpeningPane::setAutoCloseDelay(double value)
{
    services_.settings.setAutoCloseDelay(
        SliderSnap::snapped(value, autoCloseStep, PopupAutoClose::minDelay, PopupAutoClose::maxDelay));
}

QString OpeningPane::autoCloseText() const { return secondsText(autoCloseDelay()); }

void OpeningPane::resetToRecommended()
{
    SettingsStore& s = services_.settings;
    // Each write goes through the same subscriptions as a slider, so only the values that really
    // differ flash the spot. The hover switch and the closing settings are not touched.
    s.setNotchHoverWidth(NotchHoverTuning::recommendedWidth);
    s.setNotchHoverHeight(NotchHoverTuning::recommendedHeight);
    s.setNotchHoverDelay(NotchHoverTuning::recommendedDelay);
    s.setNotchPlacement(ZonePlacement::middle);
}

void OpeningPane::putShortcutsBack() { services_.settings.setHotkeys(HotkeyPolicy::defaults()); }

void OpeningPane::openPrivacySettings()
{
    if (services_.openAccessibilitySettings)
        services_.openAccessibilitySettings();
}

void OpeningPane::refreshAccessibility()
{
    // With no check to ask, permission counts as granted, so the view has nothing to report.
    const bool granted = !services_.accessibilityTrusted || services_.accessibilityTrusted();
    if (granted == accessibilityGranted_)
        return;
    accessibilityGranted_ = granted;
    emit changed();
}

void OpeningPane::disappear()
{
    // The cast relies on the constructor being the only place that fills this list, with
    // HotkeyRecorderRow objects. The list is typed as QObject so that the view can read it.
    for (QObject* row : hotkeyRows_)
        static_cast<HotkeyRecorderRow*>(row)->disappear();
}

}
