#pragma once
#include "app/capture/SequentialPastePanel.h"
#include "app/capture/SequentialPasteView.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "tests/app/capture/CaptureFixture.h"

#include <QString>
#include <initializer_list>

namespace morvel::testing {

// A runner over the capture stand-ins, the settings, and the sequential paste panel on them.
class SequentialPastePanelFixture : public CaptureFixture {
protected:
    void SetUp() override
    {
        CaptureFixture::SetUp();
        preparePasting();
        runner = std::make_unique<SequentialPasteRunner>(captureServices(), *simulator, *prompt);
        settings = std::make_unique<SettingsStore>(*defaults, loginItem);
        panel = std::make_unique<SequentialPastePanel>(
            SequentialPastePanel::Lent{scheduler, *settings, *runner, [] { return nullptr; }});
    }

    void TearDown() override
    {
        // The panel goes first because it was lent the runner, which must still exist while the
        // panel is destroyed.
        panel.reset();
        runner.reset();
    }

    // Each clip gets a random id, so equal texts still make distinct clips.
    static std::vector<ClipItem> clips(std::initializer_list<QString> texts)
    {
        std::vector<ClipItem> items;
        for (const QString& text : texts) {
            ClipItem item;
            item.id = Uuid::random();
            item.content = ClipContent::makeText(text.toStdString());
            item.category = ClipCategory::text;
            items.push_back(item);
        }
        return items;
    }

    FakeLoginItem loginItem;
    std::unique_ptr<SequentialPasteRunner> runner;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<SequentialPastePanel> panel;
};

}
