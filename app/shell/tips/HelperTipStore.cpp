/*
 * Keeps the helper-tip progress in memory and writes it to AppDefaults as JSON after a change. The
 * constructor loads it once; later reads come from the member, and both setProgress and used end
 * in save.
 */
#include "app/shell/tips/HelperTipStore.h"
#include "app/defaults/AppDefaults.h"
#include "app/shell/SettingsStore.h"

namespace morvel {

namespace {
constexpr const char* kKey = "morvel.tips.progress";
}

HelperTipStore::HelperTipStore(AppDefaults& defaults) : defaults_(defaults)
{
    if (const auto bytes = defaults.data(kKey)) {
        if (auto decoded = HelperTipProgress::fromJson(bytes->toStdString()))
            progress_ = std::move(*decoded);
    }
}

void HelperTipStore::setProgress(const HelperTipProgress& progress)
{
    progress_ = progress;
    save();
}

void HelperTipStore::used(HelperTip tip)
{
    // Without this return every further use of a feature would write the same progress again.
    if (progress_.used.contains(tip))
        return;
    progress_.recordUsed(tip);
    save();
}

// Marks tips whose features were evidently in use already. It goes through used(), so calling it
// again with the same facts writes nothing.
void HelperTipStore::noteWhatsAlreadyUsed(const FeaturesInUse& features, const SettingsStore& settings)
{
    if (features.hasPinboard)
        used(HelperTip::pin);
    if (settings.jotEnabled().get() || features.anyClipHasNote)
        used(HelperTip::jot);
    if (features.anyClipHasReminder)
        used(HelperTip::reminders);
    if (features.libraryLargePreview)
        used(HelperTip::largePreview);
}

void HelperTipStore::save()
{
    // A progress that cannot be encoded stays in memory only.
    if (const auto text = progress_.toJson())
        defaults_.setData(kKey, QByteArray::fromStdString(*text));
}

}
