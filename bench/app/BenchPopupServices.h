#pragma once
#include "app/popup/PopupServices.h"
#include "app/shell/AppState.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipSearchIndex.h"
#include "bench/app/BenchStore.h"
#include "core/base/Calendar.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/MemoryClipboard.h"

namespace morvel {

// What the popup and the windows opened from it stand on, over a bench store: the user's settings
// with the tips off, the search index (its folded blocks in the store's folder, as the program's), and
// the calendar in UTC.
struct BenchPopupServices {
    explicit BenchPopupServices(BenchStore<MemoryClipboard>& history)
        : settings(history.defaults, loginItem)
        , helperTips(history.defaults)
        , searchIndex(history.store->dataFolder())
        , popup(*history.store, settings, appState, helperTips, history.scheduler, searchIndex)
    {
        settings.setTipsEnabled(false);
        popup.calendar = [] { return Calendar::utc(); };
    }

    FakeLoginItem loginItem;
    SettingsStore settings;
    AppState appState;
    HelperTipStore helperTips;
    ClipSearchIndex searchIndex;
    PopupServices popup;
};

}
