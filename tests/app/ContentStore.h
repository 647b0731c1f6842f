#pragma once
#include "app/defaults/AppDefaults.h"
#include "app/store/ClipboardStore.h"
#include "platform/testing/MemoryClipboard.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace morvel::testing {

// A real clip store (SQLite in a temporary folder) over the caller's defaults and scheduler, filled
// with what a screen should be drawn with: text clips, pinboards holding some of them. For the
// screens tests, which draw each window with content rather than empty (see ScreenWatch.h).
class ContentStore {
public:
    ContentStore(AppDefaults& defaults, Scheduler& scheduler)
    {
        QDir().mkpath(root_.filePath(QStringLiteral("run")));
        store_ =
            std::make_unique<ClipboardStore>(StoreServices{.defaults = defaults,
                                                           .scheduler = scheduler,
                                                           .clipboard = clipboard_,
                                                           .supportRoot = root_.path(),
                                                           .temporaryRoot = root_.filePath(QStringLiteral("run"))});
    }

    ClipboardStore& store() { return *store_; }

    // `count` text clips, "<prefix> 1" the oldest.
    void addTexts(int count, const std::string& prefix = "clip")
    {
        for (int i = 1; i <= count; ++i)
            store_->addText(prefix + ' ' + std::to_string(i), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    // A pinboard holding the `clips` newest clips that are on no pinboard yet.
    void addPinboard(const std::string& name, int clips = 0)
    {
        store_->createPinboard(name);
        std::vector<Uuid> ids;
        for (const ClipItem& item : store_->items()) {
            if (static_cast<int>(ids.size()) == clips)
                break;
            if (!item.details().pinboardName)
                ids.push_back(item.id);
        }
        if (!ids.empty())
            store_->setPinboard(name, ids);
    }

private:
    QTemporaryDir root_;
    MemoryClipboard clipboard_;
    std::unique_ptr<ClipboardStore> store_;
};

}
