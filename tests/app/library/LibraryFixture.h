#pragma once
#include "app/library/LibraryController.h"
#include "app/popup/PopupServices.h"
#include "app/shell/AppState.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipSearchIndex.h"
#include "platform/testing/FakeLoginItem.h"
#include "tests/app/store/StoreFixture.h"

#include <QCoreApplication>
#include <map>
#include <memory>

namespace morvel::testing {

// The library's controller over a real store (temporary SQLite file). Clips are named by their
// text; the warning before deleting several answers `confirms` and is recorded.
class LibraryFixture : public StoreFixture {
protected:
    LibraryFixture() : settings(*defaults, loginItem), helperTips(*defaults) {}

    // The popup's services the clip commands use: toasts, prompts and beeps are recorded.
    PopupServices popupServices()
    {
        PopupServices s(*store, settings, appState, helperTips, scheduler, searchIndex);
        s.toast = [this](const QString& message, const QString&) { toasts.push_back(message.toStdString()); };
        s.beep = [this] { ++beeps; };
        return s;
    }

    LibraryController& makeLibrary()
    {
        if (!store)
            open();
        LibraryServices s{*store, *defaults, searchIndex, {}, {}, {}};
        s.now = [this] { return scheduler.clock().now(); };
        s.calendar = [] { return Calendar::utc(); };
        s.confirmDelete = [this](const QString& message, const QString&) {
            warnings.push_back(message.toStdString());
            return confirms;
        };
        // A search runs at once, or when the test says while `holdSearches`.
        s.runSearch = [this](std::function<void()> job) {
            if (holdSearches)
                heldSearches.push_back(std::move(job));
            else
                job();
        };
        library = std::make_unique<LibraryController>(std::move(s));
        return *library;
    }

    // A text clip, newest first, from a program and on a pinboard when given.
    Uuid add(const std::string& text, std::optional<std::string> source = std::nullopt,
             std::optional<std::string> pinboard = std::nullopt)
    {
        store->addText(text, std::nullopt, std::nullopt, source, source);
        const Uuid id = store->items().front().id;
        if (pinboard) {
            store->createPinboard(*pinboard);
            store->setPinboard(pinboard, id);
        }
        ids[text] = id;
        return id;
    }

    QString id(const std::string& text) const { return QString::fromStdString(ids.at(text).toString()); }

    std::string textOf(const Uuid& id) const
    {
        for (const auto& [text, each] : ids)
            if (each == id)
                return text;
        return "?";
    }
    // The shown clips' texts, in display order.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> texts;
        for (const Uuid& each : library->shownIds())
            texts.push_back(textOf(each));
        return texts;
    }
    std::vector<std::string> selected() const
    {
        std::vector<std::string> texts;
        for (const Uuid& each : library->selection())
            texts.push_back(textOf(each));
        return texts;
    }
    std::string keyed() const { return library->nav().selected() ? textOf(*library->nav().selected()) : ""; }

    FakeLoginItem loginItem;
    SettingsStore settings;
    AppState appState;
    HelperTipStore helperTips;
    int beeps = 0;
    ClipSearchIndex searchIndex;
    std::unique_ptr<LibraryController> library;
    std::map<std::string, Uuid> ids;
    std::vector<std::string> warnings;
    bool confirms = true;
    bool holdSearches = false;
    std::vector<std::function<void()>> heldSearches;
};

}
